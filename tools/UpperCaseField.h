#pragma once
// Text fields whose letters come out in capitals (callsigns, airports, types,
// routes), whether typed or pasted. The toolkit's own upper-casing cannot be
// used on GTK 3: it puts every typed character before the one typed earlier,
// so that EDDM typed key by key read MDDE.

class wxTextCtrl;

// From now on the field turns the letters a to z into capitals: a typed one
// is written in its capital form at the caret (replacing a selection), any
// other change (a paste, a drop) is upper-cased once it is done, keeping the
// caret and the selection. Text set by the program without a change event
// stays as it is.
void MakeUpperCaseField(wxTextCtrl& field);
