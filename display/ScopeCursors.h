#pragma once
// The scope cursors by resource number: 167 the plain scope cross, 376 the
// TAAATS cross, 186 to 195 the digits and 196 to 221 the letters of a
// position ID, 240 an unknown position; 0 is the system's precision cursor.

class wxCursor;

// Made once per number and kept for the life of the process.
const wxCursor& ScopeCursor(int id);
