#pragma once
// What the lower folders (settings, model, net, scope) ask of the display
// windows: the message outputs that end up in the main display's radio
// history, and a few refresh calls. The display manager implements it; until
// one is installed (and in tests) a recorder keeps the lines in a list.

#include <mutex>
#include <string>
#include <vector>

enum class MessageKind { Info, Error, Server, Override };

struct MessageLine {
    MessageKind kind;
    std::string text;
};

class DisplayServices {
public:
    virtual ~DisplayServices() = default;

    // The four outputs. ShowError plays the "SoundError" sound and shows
    // "Error: " before the text; ShowServer shows "Server: ", ShowOverride
    // "[OVERRIDE] ". May be called from worker threads.
    virtual void ShowInfo(std::string text) = 0;
    virtual void ShowError(std::string text) = 0;
    virtual void ShowServer(std::string text) = 0;
    virtual void ShowOverride(std::string text) = 0;

    // Rebuilds the menus of every display window from the settings.
    virtual void RefreshMenus() {}
    // Every display rebuilds its title.
    virtual void UpdateTitles() {}
    virtual void UpdateCursors() {}
    virtual void RebuildButtonBar() {}
    // Displays using colour profile oldName switch to newName.
    virtual void ReplaceColorProfile(const std::string& oldName, const std::string& newName)
    {
        (void)oldName;
        (void)newName;
    }
};

// Keeps every line; the stand-in before the display manager exists.
class RecordingDisplayServices : public DisplayServices {
public:
    void ShowInfo(std::string text) override { Add(MessageKind::Info, std::move(text)); }
    void ShowError(std::string text) override { Add(MessageKind::Error, std::move(text)); }
    void ShowServer(std::string text) override { Add(MessageKind::Server, std::move(text)); }
    void ShowOverride(std::string text) override { Add(MessageKind::Override, std::move(text)); }

    std::vector<MessageLine> Lines() const;
    void Clear();

private:
    void Add(MessageKind kind, std::string text);
    mutable std::mutex m_mutex;
    std::vector<MessageLine> m_lines;
};

// The installed services; a process-wide recorder when none is installed.
DisplayServices& Display();
// The caller keeps the object alive while it is installed; nullptr restores the recorder.
void SetDisplayServices(DisplayServices* services);
// The recorder used when nothing is installed (tests read it).
RecordingDisplayServices& DefaultDisplayRecorder();
