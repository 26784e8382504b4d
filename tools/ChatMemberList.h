#pragma once
// A group chat window's member list: the callsigns in sorted order, each in
// the window text colour while the controller is on line and in grey once
// the controller database no longer knows it.

#include <vector>

#include <wx/vlbox.h>

#include "tools/ChatView.h"

class ChatMemberList : public wxVListBox {
public:
    explicit ChatMemberList(wxWindow* parent);

    void SetRows(std::vector<ChatMemberRow> rows);
    const std::vector<ChatMemberRow>& GetRows() const { return m_rows; }
    // The row under a point of the list's client area; -1 for none.
    int RowAt(const wxPoint& point) const;

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

    std::vector<ChatMemberRow> m_rows;
};
