/*
 * Runs one conversation, be it a private chat, a group or the incoming log, between the user's
 * input and its window. Typed text enters at ProcessInput, which passes slash commands to the
 * host, sorts dot commands into those handled here, those for the interpreter and aliases, and
 * sends the rest as messages. Lines for the window go through AppendText, which also keeps the
 * transcript that saving and copying use. UpdateTitle settles from the name whether this is a
 * group, and the member list, recipients and unread marks depend on that. Open must come first,
 * since it supplies the view.
 */
#include "tools/ChatConversation.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "net/ZOLTSession.h"
#include "tools/ChatHost.h"
#include "settings/OwnFiles.h"
#include "tools/PYMChatManager.h"
#include "util/Text.h"

namespace {

// The words that go to the interpreter as they are. ".ov", ".ic", ".acc",
// ".hold", ".mon" and ".rls" match none of its commands and so do nothing
// there; the interpreter's words missing here (".qp", ".fd", ".nodiagrams",
// ".centre2", ".modelinfo") are tried as aliases.
constexpr std::string_view kInterpreterWords[] = {
    ".qd",          ".qt",           ".qx",         ".qz",           ".ss",          ".qu",         ".qr",
    ".wx",          ".ow",           ".qq",         ".qb",           ".qs",          ".contactme",  ".debug",
    ".group",       ".chat",         ".rings",      ".ff",           ".fv",          ".fn",         ".fa",
    ".fc",          ".fw",           ".nofixes",    ".novors",       ".nondbs",      ".noairports", ".nocenterlines",
    ".noairways",   ".vis",          ".vis1",       ".vis2",         ".vis3",        ".vis4",       ".novis",
    ".showvis",     ".wallop",       ".wall",       ".msg",          ".ov",          ".ic",         ".acc",
    ".hold",        ".mon",          ".rls",        ".break",        ".nobreak",     ".busy",       ".busyall",
    ".nobusy",      ".setatis",      ".find",       ".silence",      ".am",          ".transfer",   ".declutter",
    ".seprings",    ".filters",      ".quicklook",  ".openurl",      ".nomsgs",      ".reloadaliases",
    ".reloadpof",   ".cascade",      ".rsb",        ".showname",     ".norings",     ".kill",       ".seeall",
    ".help",        ".nohelp",       ".logofftime", ".nologofftime", ".ver",         ".ping",       ".an",
    ".noanchors",   ".strip",        ".sep",        ".nostrips",     ".delstrip",    ".own",        ".com?",
    ".center",      ".centre",       ".center2",    ".info",         ".inf",         ".showstats",  ".resetstats",
    ".set3dalt",    ".setterrainalt", ".set3dcenter", ".findac",     ".showloc",     ".spotview",   ".lockview",
    ".deletetarget", ".reloadsector", ".seplink",   ".noseplinks",   ".sticky",      ".nostickies", ".nostickys",
    ".acinfo",      ".typeinfo",     ".splist",     ".visrange",     ".ghost",
};
// Adding or dropping a word means changing this count too, or the build stops.
static_assert(std::size(kInterpreterWords) == 109);

// A word of one or two characters in a member list is a sector ID.
constexpr size_t kLongestSectorId = 2;

}  // namespace

// The match is exact and minds case, so the caller has to lower the word first.
bool IsInterpreterWordForChat(const std::string& lowerCaseWord)
{
    return std::find(std::begin(kInterpreterWords), std::end(kInterpreterWords), lowerCaseWord) !=
           std::end(kInterpreterWords);
}

// There is no view yet; Open must run before anything that shows text or a title.
ChatConversation::ChatConversation(ChatHost& host, PYMChatManager& manager, std::string name)
    : host(host), manager(manager), partyName(std::move(name))
{
}

ChatConversation::~ChatConversation() = default;

void ChatConversation::Open(std::unique_ptr<ChatView> window, bool show)
{
    view = std::move(window);
    // The title comes before the members because it sets groupFlag, which RefreshMembers tests.
    UpdateTitle();
    RefreshMembers();
    // A window opened unseen leaves queued messages with the manager and the unread marks as they
    // are.
    if (!show)
        return;
    view->Show();
    // A group has no queue of its own; queued messages of its members are fetched as each one is
    // added.
    if (groupFlag)
        return;
    for (const QueuedMessage& message : manager.TakeQueuedMessages(partyName))
        AppendText(QueuedLine(partyName, message.receivedAt, message.text));
    ClearUnreadMarks();
}

// The time is the caller's: a queued message shows when it was received, while AddMessage passes
// the current time.
std::string ChatConversation::QueuedLine(const std::string& name, const std::string& receivedAt,
                                         const std::string& text) const
{
    std::string line;
    if (host.GetBool("ShowTimestamps"))
        line = "[" + receivedAt + "] ";
    return line + name + ": " + text;
}

void ChatConversation::AddMessage(const std::string& sender, const std::string& text)
{
    AppendText(QueuedLine(sender, host.CurrentUtcTime(), text));
}

void ChatConversation::AppendText(const std::string& line)
{
    if (!transcript.empty())
        transcript += "\r\n";
    transcript += line;
    view->AppendLine(line);
}

void ChatConversation::UpdateTitle()
{
    // A leading colon marks a group, so ":Tower" is titled "Group Chat: Tower". A group returns
    // before the name is entered in members, which keeps its own name out of the recipients.
    groupFlag = !partyName.empty() && partyName[0] == ':';
    if (groupFlag) {
        view->SetTitle("Group Chat: " + partyName.substr(1));
        return;
    }
    members[partyName] = true;
    if (IsIncomingLog()) {
        view->SetTitle(partyName);
        return;
    }
    std::string title = "Private Chat: " + partyName;
    std::optional<std::string> name = host.ControllerRealName(partyName);
    if (!name)
        name = host.PilotRealName(partyName);
    if (name)
        title += " (" + *name + ")";
    view->SetTitle(title);
}

bool ChatConversation::IsMember(const std::string& callsign) const
{
    auto found = members.find(callsign);
    return found != members.end() && found->second;
}

std::vector<std::string> ChatConversation::GetMembers() const
{
    std::vector<std::string> callsigns;
    for (const auto& [callsign, member] : members) {
        if (member)
            callsigns.push_back(callsign);
    }
    return callsigns;
}

void ChatConversation::RefreshMembers()
{
    if (!groupFlag)
        return;
    std::vector<ChatMemberRow> rows;
    for (const std::string& callsign : GetMembers())
        rows.push_back({callsign, host.IsKnownController(callsign)});
    view->ShowMembers(rows);
}

void ChatConversation::AddOrRemoveMembers(bool add, const std::string& memberText)
{
    if (!groupFlag)
        return;
    std::vector<std::string> words;
    SplitByChars(ToUpper(memberText), words, 0, " ");
    // Each word stands alone: one that fails is reported and the rest still go through.
    for (std::string& word : words) {
        std::string callsign = word;
        // One or two characters are looked up as a sector ID, for removal as well, so a member
        // whose ID nobody holds any more has to be removed by full callsign.
        if (word.size() <= kLongestSectorId) {
            callsign = host.CallsignOfSectorId(word);
            if (callsign.empty()) {
                host.ShowError("No controller holds the sector ID " + word + ".");
                continue;
            }
        }
        if (!add) {
            if (members.erase(callsign) == 0)
                host.ShowError(callsign + " is not a member of this group.");
            continue;
        }
        // A member's callsign goes into the addressee field of every line
        // the group sends.
        if (const Status valid = ZOLTSession::CheckLoginCallsign(callsign); !valid.ok()) {
            host.ShowError(callsign + " was not added: " + valid.error());
            continue;
        }
        members[callsign] = true;
        // What this callsign sent before it joined is shown now, between two marker lines and with
        // the times of receipt.
        std::vector<QueuedMessage> queued = manager.TakeQueuedMessages(callsign);
        if (queued.empty())
            continue;
        AppendText("--- Queued messages for " + callsign + ": ---");
        for (const QueuedMessage& message : queued)
            AppendText(QueuedLine(callsign, message.receivedAt, message.text));
        AppendText("--- End of queued messages ---");
    }
    RefreshMembers();
    host.RebuildControllerList();
}

void ChatConversation::ProcessInput(std::string text, bool expandAliases, bool addToHistory)
{
    text = ReplaceAll(std::move(text), "  ", " ");
    if (addToHistory)
        history.Add(text);
    if (!text.empty() && text[0] == '/') {
        host.ProcessCommand(text);
        return;
    }
    if (!text.empty() && text[0] == '.') {
        ProcessDotCommand(text, expandAliases);
        return;
    }
    SendMessage(text);
}

void ChatConversation::ProcessDotCommand(const std::string& text, bool expandAliases)
{
    std::vector<std::string> words;
    SplitByChars(text, words, 0, " ");
    // A lone dot is dropped, and so is a line such as ". hello", without an error or a message.
    if (words.empty() || words[0] == ".")
        return;
    const std::string word = ToLower(words[0]);
    const size_t count = words.size() - 1;
    // Skips the command word and the one space after it: in ".a LO SS" the word has 2 characters,
    // so the rest starts at index 3. With nothing behind the word the rest is empty.
    const std::string rest = text.size() > words[0].size() + 1 ? text.substr(words[0].size() + 1) : std::string();

    if (word == ".a" || word == ".r") {
        if (!groupFlag)
            host.ShowError("Members can be added and removed only in a group chat.");
        else if (count == 0)
            host.ShowError("Must specify callsign.");
        else
            AddOrRemoveMembers(word == ".a", ToUpper(rest));
    } else if (word == ".x") {
        // The window goes once the handler that runs this has returned.
        RequestClose();
    } else if (word == ".atis" || word == ".showatis") {
        // With a parameter the interpreter gets the whole line; without one the window's own
        // correspondent is meant.
        if (count >= 1)
            host.ProcessCommand(text);
        else
            RequestOwnAtis();
    } else if (word == ".copy") {
        CopyTranscript();
    } else if (word == ".log") {
        if (count != 1) {
            host.ShowError("Must specify filename as a single parameter.");
        } else if (const Result<std::string> path = LogFilePath(host.DataFolder(), words[1]); !path) {
            host.ShowError(path.error());
        } else {
            SaveLog(path.value());
        }
    } else if (IsInterpreterWordForChat(word)) {
        // Tested before the aliases, so an alias named like an interpreter word is never expanded
        // from here.
        host.ProcessCommand(text);
    } else if (expandAliases) {
        ExpandAlias(text);
    } else {
        // Neither a command here nor, after expansion, an alias.
        host.ShowError("Unknown command: " + words[0]);
    }
}

void ChatConversation::RequestOwnAtis()
{
    // Only a correspondent has an ATIS: a group's or the log's name is no
    // callsign, and a colon in it would break the request packet.
    if (!IsPrivate()) {
        host.ShowError("Must specify callsign.");
        return;
    }
    if (!host.IsConnected()) {
        host.ShowError("Not connected.");
        return;
    }
    host.RequestAtis(partyName);
}

void ChatConversation::OnTranscriptDoubleClick()
{
    // A double-click also selects a word; only a private window asks for an ATIS.
    if (IsPrivate())
        ProcessInput(".atis", /*expandAliases=*/false, /*addToHistory=*/false);
}

void ChatConversation::ExpandAlias(const std::string& text)
{
    // The alias subject is held by the host and only borrowed here: it is set to the ASEL callsign
    // for the expansion and put back before the result runs, even when the expansion fails.
    const std::string subject = host.AliasSubjectCallsign();
    host.SetAliasSubjectCallsign(host.ASELCallsign());
    std::string output;
    if (!host.ExpandAliases(text, output))
        host.ShowError("Error parsing alias. It may contain an alias loop.");
    host.SetAliasSubjectCallsign(subject);
    // The result may be a slash command, a dot command or a message. With expandAliases false it
    // cannot come back to this method, which ends the recursion after one round; an unknown dot
    // command is then reported.
    if (!output.empty())
        ProcessInput(output, /*expandAliases=*/false, /*addToHistory=*/false);
}

void ChatConversation::SendMessage(const std::string& text)
{
    // The incoming log has no one to send to, so plain text typed there is dropped without an
    // error.
    if (IsIncomingLog() || text.empty())
        return;
    if (!host.IsConnected()) {
        host.ShowError("Not connected.");
        return;
    }
    const std::vector<std::string> recipients = groupFlag ? GetMembers() : std::vector<std::string>{partyName};
    std::vector<std::string> missed;
    for (const std::string& callsign : recipients) {
        if (!host.SendTextMessage(callsign, text))
            missed.push_back(callsign);
    }
    // With three members and one failure the text is shown as sent and a second line names the one
    // missed; with three failures only that second line appears. A group without members still
    // shows the text, though it goes to nobody.
    if (missed.size() < recipients.size() || recipients.empty())
        AddMessage(host.OwnCallsign(), text);
    // What did not go stays in the window, whole, to be shortened and sent again.
    if (!missed.empty())
        AppendText("--- Not sent to " + JoinStrings(missed, ", ") + ": " + text);
}

void ChatConversation::SaveLog(const std::string& path)
{
    // Checked before writing, so an empty transcript never replaces an existing file.
    if (transcript.empty()) {
        host.ShowError("No history to save!");
        return;
    }
    if (Status written = host.WriteTextFile(path, transcript); !written) {
        host.ShowError("Error saving chat log to specified file. " + written.error());
        return;
    }
    host.ShowInfo("Chat log saved.");
}

void ChatConversation::CopyTranscript()
{
    view->CopyText(transcript);
}

void ChatConversation::RequestClose()
{
    // The log is only hidden and keeps its transcript; any other conversation is handed to the
    // manager to close.
    if (IsIncomingLog()) {
        view->Hide();
        host.RefreshMenus();
        return;
    }
    manager.OnWindowClosed(partyName);
}

void ChatConversation::OnActivated()
{
    ClearUnreadMarks();
    manager.SetLastActive(partyName);
    view->SetFlash(false);
}

void ChatConversation::ClearUnreadMarks()
{
    // Opening the log counts as reading everything only with this setting on; otherwise it clears
    // just the mark under its own name, as a private chat does. A group clears the marks of its
    // members too.
    if (IsIncomingLog() && host.GetBool("ChatLogClickClearMsgFlag")) {
        host.ClearAllUnread();
    } else {
        host.ClearUnread(partyName);
        if (groupFlag) {
            for (const std::string& callsign : GetMembers())
                host.ClearUnread(callsign);
        }
    }
}
