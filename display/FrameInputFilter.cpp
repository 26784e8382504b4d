#include "display/FrameInputFilter.h"

#include <wx/event.h>
#include <wx/eventfilter.h>

#include "util/FrameInputs.h"

namespace {

// The events that come without anything having changed for a display. The
// frames' borders are painted again whenever the text caret of a focused
// field blinks.
bool ComesByItself(wxEventType type)
{
    return type == wxEVT_IDLE || type == wxEVT_TIMER || type == wxEVT_UPDATE_UI || type == wxEVT_PAINT ||
           type == wxEVT_NC_PAINT || type == wxEVT_ERASE_BACKGROUND || type == wxEVT_SET_CURSOR;
}

class Filter final : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (!ComesByItself(event.GetEventType()))
            NoteFrameInputChanged();
        return Event_Skip;
    }
};

}  // namespace

FrameInputFilter::FrameInputFilter() : m_filter(std::make_unique<Filter>())
{
    wxEvtHandler::AddFilter(m_filter.get());
}

FrameInputFilter::~FrameInputFilter()
{
    wxEvtHandler::RemoveFilter(m_filter.get());
}
