/*
 * Builds the HTML reference of the dot commands by joining two constant tables: the command table,
 * which decides what is listed, and the descriptions below, which supply section, argument forms
 * and text. Entries() folds the table's rows into one entry per handler and attaches a description
 * by word. CommandReferenceHtml() sorts those entries and writes them out by section, and
 * FillCommandReferencePage() puts the result into a page template. UndescribedCommandWords() uses
 * the same entries, so its answer agrees with what the page puts under its last heading. Nothing
 * is cached: each call rebuilds the entries, and the functions can be called in any order.
 */
#include "display/commands/CommandReference.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "display/commands/CommandTable.h"

namespace commands {

namespace {

using S = CommandSection;

// Forms name their arguments in braces: "{aircraft}" is a callsign or a
// target number, a "{point}" a fix, airport, VOR or NDB of the sector file.
// Everything else in a form is typed as it stands.
const CommandDescription kDescriptions[] = {
    // Tracks, coordination and strips.
    {".qt", S::Tracks, "{aircraft}",
     "Starts a track on the aircraft, accepts a handoff offered to you, or takes back a handoff you offered."},
    {".qx", S::Tracks, "{aircraft}\n{sector-id} {aircraft}\n/OK {aircraft}",
     "Alone with the aircraft: drops your track. With a sector ID: hands the aircraft off to the controller "
     "holding it. With /OK: asks the network who tracks the aircraft, to force a drop of its track."},
    {".qp", S::Tracks, "{sector-id}\n{aircraft}\n{sector-id} {aircraft}",
     "With a sector ID alone: quick-look, the data blocks of every aircraft that controller tracks show on all "
     "displays. With an aircraft alone: shows or hides its full data block on this display. With both: points "
     "the aircraft out to that controller."},
    {".qz", S::Tracks, "{altitude} {aircraft}",
     "Assigns the cruise altitude, typed in hundreds of feet (350 is 35,000 ft)."},
    {".qq", S::Tracks, "{altitude} {aircraft}\n{aircraft}",
     "Sets the temporary altitude, typed in hundreds of feet; with the aircraft alone, clears it."},
    {".qb", S::Tracks, "{aircraft}\n{code} {aircraft}\nv {aircraft}\nr {aircraft}\nt {aircraft}",
     "Alone with the aircraft: assigns a free code from your position's range. With a four-digit code: assigns "
     "that code. With v, r or t: marks the aircraft as voice, receive only or text only."},
    {".qs", S::Tracks, "{text} {aircraft}\n{aircraft}",
     "Sets the scratchpad to the one word of text; with the aircraft alone, clears it."},
    {".ss", S::Tracks, "\n{aircraft}\n{sector-id} {aircraft}",
     "Alone: hides the flight plan editor. With an aircraft: asks for its flight plan and opens it in the flight "
     "plan editor. With a sector ID: pushes the aircraft's flight strip to that controller (and deletes it from "
     "your bay when the settings say so)."},
    {".am", S::Tracks, "RTE {route}",
     "Amends the route of the flight plan loaded in the flight plan editor."},
    {".transfer", S::Tracks, "{sector-id}",
     "Offers every aircraft you track to the controller holding the sector ID."},
    {".own", S::Tracks, "{callsign}", "Says which controller tracks the aircraft."},
    {".deletetarget", S::Tracks, "{callsign}",
     "Removes the aircraft's target from the scope; a target you track is kept."},
    {".silence", S::Tracks, "", "Silences the pending conflict alert."},
    {".strip", S::Tracks, "{callsign}", "Adds the aircraft's flight strip to the strip bay."},
    {".sep", S::Tracks, "{label}",
     "Adds a separator with the label to the strip bay's first column. The label may not hold \"|\"."},
    {".delstrip", S::Tracks, "{callsign}", "Deletes the aircraft's flight strip."},
    {".nostrips", S::Tracks, "", "Deletes every flight strip and keeps the separators."},

    // Scope and view.
    {".center", S::Scope, "{point}", "Centres this display's view on the point."},
    {".center2", S::Scope, "{point}", "Centres the view and the range rings on the point."},
    {".rings", S::Scope, "{point}", "Centres the range rings on the point and shows them."},
    {".norings", S::Scope, "", "Hides the range rings."},
    {".find", S::Scope, "{point}", "Marks the point on the scope for five seconds."},
    {".qu", S::Scope, "{aircraft}", "Draws the aircraft's filed route for five seconds."},
    {".qr", S::Scope, "{aircraft}",
     "Draws the aircraft's filed route for five seconds with the names of its points."},
    {".rsb", S::Scope, "{point} {point}",
     "Shows the bearing and distance from the first point to the second (and the time, for an aircraft)."},
    {".ff", S::Scope, "{fix} ...", "Shows each named fix, or hides it when shown."},
    {".fv", S::Scope, "{vor} ...", "Shows each named VOR, or hides it when shown."},
    {".fn", S::Scope, "{ndb} ...", "Shows each named NDB, or hides it when shown."},
    {".fa", S::Scope, "{airport} ...", "Shows each named airport, or hides it when shown."},
    {".fc", S::Scope, "{runway} ...", "Shows each named runway centreline, or hides it when shown."},
    {".fw", S::Scope, "{airway} ...", "Shows each named airway, or hides it when shown."},
    {".fd", S::Scope, "{diagram} ...", "Shows each named SID or STAR diagram, or hides it when shown."},
    {".nofixes", S::Scope, "", "Hides the fixes shown by name."},
    {".novors", S::Scope, "", "Hides the VORs shown by name."},
    {".nondbs", S::Scope, "", "Hides the NDBs shown by name."},
    {".noairports", S::Scope, "", "Hides the airports shown by name."},
    {".nocenterlines", S::Scope, "", "Hides the runway centrelines shown by name."},
    {".noairways", S::Scope, "", "Hides the airways shown by name."},
    {".nodiagrams", S::Scope, "", "Hides the SID and STAR diagrams shown by name."},
    {".vis", S::Scope, "{point} ...",
     "Sets the visibility centres 1 to 4 from up to four points, in order."},
    {".vis1", S::Scope, "{point}", "Sets visibility centre 1."},
    {".vis2", S::Scope, "{point}", "Sets visibility centre 2."},
    {".vis3", S::Scope, "{point}", "Sets visibility centre 3."},
    {".vis4", S::Scope, "{point}", "Sets visibility centre 4."},
    {".novis", S::Scope, "", "Clears the visibility centres."},
    {".showvis", S::Scope, "", "Shows the visibility centres and their range circles for five seconds."},
    {".visrange", S::Scope, "{miles}",
     "Sets your visibility range, from 5 to 600 nautical miles, and shows the visibility centres."},
    {".declutter", S::Scope, "", "Closes every full data block (Ctrl+D)."},
    {".seprings", S::Scope, "", "Shows or hides the separation rings around the targets (Ctrl+R)."},
    {".filters", S::Scope, "", "Switches the altitude filters on or off (Ctrl+F)."},
    {".quicklook", S::Scope, "", "Switches quick-look on or off (Ctrl+Q)."},
    {".seeall", S::Scope, "",
     "Shows or hides the targets and data blocks that the radar floor and the filters would hide."},
    {".an", S::Scope, "{point} {aircraft}\n{aircraft}",
     "Anchors the aircraft to the point on this display: its data block shows heading, distance and time to "
     "the point. With the aircraft alone: removes its anchor on every display."},
    {".noanchors", S::Scope, "", "Removes every anchor on every display."},
    {".seplink", S::Scope, "{callsign} {callsign}", "Links the two aircraft with a line that shows their distance."},
    {".noseplinks", S::Scope, "", "Removes this display's separation links."},
    {".showloc", S::Scope, "{controller}",
     "Marks the controller's position and visibility range for five seconds."},
    {".sticky", S::Scope, "{text}",
     "Pins a sticky note with the text at the centre of the view; \"|\" starts a new line, aliases and $ "
     "variables are kept current."},
    {".nostickys", S::Scope, "", "Deletes every sticky note of this display."},
    {".reloadsector", S::Scope, "", "Reads this display's sector file again."},
    {".set3dalt", S::Scope, "{feet}", "Sets the 3D camera's altitude."},
    {".setterrainalt", S::Scope, "{feet}", "Sets the altitude of the ground in the 3D view."},
    {".set3dcenter", S::Scope, "{point}", "Moves the 3D camera over the point, keeping its altitude."},
    {".spotview", S::Scope, "{callsign}\n",
     "Flies the 3D camera behind the aircraft and orbits it; alone, brings the free camera back."},
    {".lockview", S::Scope, "{callsign}\n",
     "Keeps the 3D camera where it is and turns it to the aircraft; alone, brings the free camera back."},

    // Communication and queries.
    {".msg", S::Communication, "{callsign} {text}", "Sends a private message."},
    {".chat", S::Communication, "{callsign}", "Opens a private chat window."},
    {".group", S::Communication, "{name} {member} ...",
     "Opens a group chat window; members by callsign or sector ID."},
    {".contactme", S::Communication, "{aircraft}",
     "Asks the pilot by private message to contact you on your primary frequency."},
    {".wall", S::Communication, "{text}", "Broadcasts the text to everyone on the network."},
    {".wallop", S::Communication, "{text}", "Sends the text to every supervisor."},
    {".info", S::Communication, "{callsign}", "Asks a pilot or controller for their information."},
    {".atis", S::Communication, "{controller}\n",
     "Asks the controller for their ATIS; alone, shows your own ATIS."},
    {".setatis", S::Communication, "{text}",
     "Sets your ATIS; \"|\" separates its lines, aliases and $ variables are expanded when it is shown."},
    {".showname", S::Communication, "{callsign}", "Shows the pilot's or controller's real name."},
    {".ping", S::Communication, "{callsign}", "Pings the client; its answer shows in the radio history."},
    {".ver", S::Communication, "{callsign}",
     "Asks the client for its version; it is sent only for supervisors and admins."},
    {".qd", S::Communication, "{aircraft}\n{station} ...",
     "Adds the aircraft's destination, or each four-letter station, to the weather panel's stations, or "
     "removes it when it is there."},
    {".wx", S::Communication, "{aircraft}\n{station}",
     "Asks for the METAR of the aircraft's destination or of the station and shows the weather panel."},
    {".ow", S::Communication, "{aircraft}",
     "Asks for the METAR of the aircraft's departure airport and shows the weather panel."},
    {".break", S::Communication, "", "Tells the other controllers that you would like a break."},
    {".nobreak", S::Communication, "", "Withdraws your break request."},
    {".help", S::Communication, "{message}\n", "Asks the other controllers for help, with an optional message."},
    {".nohelp", S::Communication, "", "Withdraws your help request."},
    {".busy", S::Communication, "{reply}\n",
     "Refuses private messages from pilots and from controllers out of range, answering with the reply."},
    {".busyall", S::Communication, "{reply}\n", "Refuses every private message, answering with the reply."},
    {".nobusy", S::Communication, "", "Accepts private messages again."},
    {".logofftime", S::Communication, "{time}\n",
     "Sets the logoff time that your ATIS carries (21:30 becomes 2130); alone, clears it."},
    {".nologofftime", S::Communication, "", "Clears your logoff time."},
    {".kill", S::Communication, "{callsign} {reason}",
     "Asks the server to disconnect the user, giving the reason; the server allows it to supervisors only."},
    {".com?", S::Communication, "{callsign}", "Asks the controller for their frequency."},
    {".findac", S::Communication, "{callsign}",
     "Finds the user: asks for their information, centres the scope on their position and asks the server "
     "for their address."},
    {".ghost", S::Communication, "{callsign}", "Sends the network's ghost command for the callsign."},

    // Utilities.
    {".copy", S::Utility, "", "Copies the radio history to the clipboard."},
    {".log", S::Utility, "{file}", "Saves the radio history to the file in the data folder."},
    {".nomsgs", S::Utility, "", "Stops the radio history's flashing for a new message (Ctrl+Space)."},
    {".openurl", S::Utility, "{address}", "Opens an http or https address in the web browser."},
    {".reloadaliases", S::Utility, "", "Reads the alias file again."},
    {".reloadpof", S::Utility, "", "Reads the position file again."},
    {".cascade", S::Utility, "", "Stacks the displays, chat windows and tool windows from the top left corner."},
    {".splist", S::Utility, "{preset} ...\n",
     "Sets the scratchpad presets of the aircraft menu; alone, clears them."},
    {".showstats", S::Utility, "", "Shows the statistics counters."},
    {".resetstats", S::Utility, "", "Resets the statistics counters."},
    {".acinfo", S::Utility, "{callsign}", "Shows the type data of the aircraft's filed type."},
    {".typeinfo", S::Utility, "{type}", "Shows the type data of the type code."},
    {".modelinfo", S::Utility, "{callsign}", "Shows the model information of the pilot's client."},
    {".debug", S::Utility, "{number}\noff",
     "Turns diagnostics on or off: 1 a box of view figures, 2 no targets, 4 an empty controller list, 8 an "
     "empty aircraft list; the same number again undoes it, off clears them all."},
};

// Ties a section value to its place on the page. Every CommandSection value needs a row in
// kSections, because a described entry whose section has no row there is written neither under a
// section nor among the other commands.
struct SectionInfo {
    CommandSection section;
    // Anchor of the section's heading. It shares the page's id space with the entries, whose ids
    // are their first words without the dot, so a command word ".scope" would produce the same id
    // as the scope section.
    const char* id;
    // Written into the page as it stands, without Escape(), so it must not hold characters that
    // HTML treats specially.
    const char* heading;
};

// The order of these rows is the order of the sections on the page; the numeric order of the enum
// plays no part.
const SectionInfo kSections[] = {
    {S::Tracks, "tracks", "Tracks, coordination and strips"},
    {S::Scope, "scope", "Scope and view"},
    {S::Communication, "communication", "Communication and queries"},
    {S::Utility, "utility", "Utilities"},
};

// Replaces the characters that would end text or a double-quoted attribute value. Single quotes
// pass unchanged, so an attribute that takes the result must be written in double quotes, as
// EntryHtml does for the id.
std::string Escape(std::string_view text)
{
    std::string escaped;
    // One pass over the input, with the output kept apart, so the ampersand of an inserted entity
    // is never escaped a second time.
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        // Bytes of multi-byte characters also come through here and are copied one by one, which
        // leaves their sequence intact.
        default: escaped += c; break;
        }
    }
    return escaped;
}

// A form with its braces turned into <var> elements.
std::string FormHtml(std::string_view word, std::string_view form)
{
    // The word and the pieces of the form are escaped separately, never the assembled string,
    // since that would escape the elements added here as well.
    std::string html = "<code>" + Escape(word);
    if (!form.empty())
        html += ' ';
    // Each round copies the plain text before the next brace pair and then the name inside it. For
    // "v {aircraft}", the first round finds open at 2 and close at 11, writes "v " and the eight
    // letters of the name, and moves to 12, the end of the form.
    for (size_t at = 0; at < form.size();) {
        const size_t open = form.find('{', at);
        // The closing brace is looked for from the opening one onward, so a stray closing brace
        // earlier in the text stays plain text. Without an opening brace, close becomes npos too,
        // and the one test below covers both cases.
        const size_t close = open == std::string_view::npos ? open : form.find('}', open);
        // Reached when no brace is left or the last one is not closed: the rest is literal text.
        // In "{fix} ..." the second round starts at 5 and writes the " ..." here; the form "off"
        // is written here whole.
        if (close == std::string_view::npos) {
            html += Escape(form.substr(at));
            break;
        }
        html += Escape(form.substr(at, open - at)) + "<var>" + Escape(form.substr(open + 1, close - open - 1)) +
                "</var>";
        // Continues after the closing brace. A form that ends with an argument leaves the position
        // equal to the size, which ends the loop.
        at = close + 1;
    }
    return html + "</code>";
}

// One entry: the words of one handler, in the table's order.
struct Entry {
    // Holds at least one word once Entries() has returned. The first is the handler's earliest
    // word in the command table; it gives the entry its id and is the word shown in the forms.
    std::vector<std::string> words;
    CommandAccess access = CommandAccess::Anyone;
    // Points into kDescriptions, or is null when none of the words is described. The sort in
    // CommandReferenceHtml compares these addresses, so they must all come from that one array.
    const CommandDescription* description = nullptr;
};

// Walks the command table once and collects the rows by handler, so words that run the same code
// share an entry even if their rows are far apart. Entries stand in the order in which their
// handlers first appear. Because the walk is over the table, a description whose word has no row
// there yields nothing.
std::vector<Entry> Entries()
{
    // The keys view the string literals of kDescriptions and the values point at its elements, so
    // the pointers copied into the entries outlive this map.
    std::map<std::string_view, const CommandDescription*> described;
    // Assignment lets a later description of the same word replace an earlier one, so each word
    // should be described once.
    for (const CommandDescription& description : kDescriptions)
        described[description.word] = &description;
    std::vector<Entry> entries;
    // Runs parallel to entries: the handler at index i belongs to entries[i]. Both vectors must
    // grow together.
    std::vector<CommandHandler> handlers;  // of each entry
    for (const CommandRow& row : CommandTable()) {
        auto at = std::find(handlers.begin(), handlers.end(), row.handler);
        if (at == handlers.end()) {
            // Appending may move the vector's storage and invalidate the iterator, which is why it
            // is set again to the new last element before the index is computed from it.
            handlers.push_back(row.handler);
            // The word list starts empty because the shared code below adds the word for new and
            // known handlers alike.
            entries.push_back({{}, row.access, nullptr});
            at = handlers.end() - 1;
        }
        Entry& entry = entries[static_cast<size_t>(at - handlers.begin())];
        entry.words.push_back(row.word);
        // One restricted word marks the whole entry, whichever row comes first. A later
        // unrestricted word does not lift the mark.
        if (row.access == CommandAccess::Supervisors)
            entry.access = CommandAccess::Supervisors;
        // Any word of the handler may carry the description, and the first described one in table
        // order wins. ".center" brings one; ".centre" has none of its own and joins that entry
        // through CommandCenter.
        if (auto found = described.find(row.word); found != described.end() && entry.description == nullptr)
            entry.description = found->second;
    }
    return entries;
}

// Writes a term with all the words, followed by a definition with the forms, the text and the
// restriction. The entry must have at least one word, and that word must not be empty, because its
// first character is cut off for the id.
std::string EntryHtml(const Entry& entry)
{
    // Dropping the leading dot turns ".center" into the id "center". The entry's other words get
    // no id, so a link to the entry has to use its first word.
    std::string html = "<dt id=\"" + Escape(entry.words.front().substr(1)) + "\">";
    for (size_t i = 0; i < entry.words.size(); ++i)
        html += (i == 0 ? "" : ", ") + std::string("<code class=\"word\">") + Escape(entry.words[i]) + "</code>";
    html += "</dt>\n<dd>";
    if (entry.description != nullptr) {
        html += "<ul class=\"forms\">";
        std::string_view forms = entry.description->forms;
        // An empty line among the forms stands for the word alone.
        while (true) {
            // An empty string of forms still gives one round and thus one item, the word alone.
            // "{callsign}\n" gives two: the word with its argument, then the word alone from the
            // empty rest after the line break.
            const size_t end = forms.find('\n');
            // Without a line break, end is npos and substr takes everything that is left. Only the
            // entry's first word is shown with the forms; its other words appear in the term
            // alone.
            html += "<li>" + FormHtml(entry.words.front(), forms.substr(0, end)) + "</li>";
            if (end == std::string_view::npos)
                break;
            forms.remove_prefix(end + 1);
        }
        // The paragraph is left open in both branches so that the restriction note can follow
        // inside it; the return statement closes it.
        html += "</ul>\n<p>" + Escape(entry.description->text);
    } else {
        html += "<p>No description yet.";
    }
    if (entry.access == CommandAccess::Supervisors)
        html += " <em>Supervisors and admins only.</em>";
    return html + "</p></dd>\n";
}

}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it
// and the pointers to its elements.
std::span<const CommandDescription> CommandDescriptions()
{
    return kDescriptions;
}

// Judges whole entries rather than single words: ".centre" is not reported, since ".center"
// describes their common handler. The words of one handler come out together, even where the table
// has other rows between them.
std::vector<std::string> UndescribedCommandWords()
{
    std::vector<std::string> words;
    for (const Entry& entry : Entries()) {
        if (entry.description == nullptr)
            words.insert(words.end(), entry.words.begin(), entry.words.end());
    }
    return words;
}

// Sorts once, then filters the sorted list for each section, so the order inside a section comes
// from the sort and the order of sections from kSections.
std::string CommandReferenceHtml()
{
    std::vector<Entry> entries = Entries();
    // Within a section, entries follow the order of the descriptions, which
    // keeps related commands together.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Puts described entries before undescribed ones. Two undescribed entries compare as equal
        // both ways, as a sort predicate requires, and the stable sort then keeps them in table
        // order.
        if (a.description == nullptr || b.description == nullptr)
            return a.description != nullptr && b.description == nullptr;
        // Addresses within one array follow its element order. The table has ".qp" before ".qt",
        // but ".qt" is described first and so comes first on the page.
        return a.description < b.description;
    });
    std::string html;
    // A section without entries still gets its heading and an empty list, so its anchor is on the
    // page regardless.
    for (const SectionInfo& section : kSections) {
        html += "<h2 id=\"" + std::string(section.id) + "\">" + section.heading + "</h2>\n<dl>\n";
        for (const Entry& entry : entries) {
            if (entry.description != nullptr && entry.description->section == section.section)
                html += EntryHtml(entry);
        }
        html += "</dl>\n";
    }
    // The sort has moved undescribed entries to the end, so looking at the last one tells whether
    // there are any. The check for an empty list must come first, since back() needs an element.
    if (!entries.empty() && entries.back().description == nullptr) {
        html += "<h2 id=\"other\">Other commands</h2>\n<dl>\n";
        for (const Entry& entry : entries) {
            if (entry.description == nullptr)
                html += EntryHtml(entry);
        }
        html += "</dl>\n";
    }
    return html;
}

// Returns an empty string when the marker is absent, which lets the caller tell a wrong template
// from a filled page. The body is built only after the marker has been found.
std::string FillCommandReferencePage(const std::string& pageTemplate)
{
    const size_t at = pageTemplate.find(kCommandReferenceMarker);
    if (at == std::string::npos)
        return {};
    std::string page = pageTemplate;
    // Replaces the marker's own characters and nothing else on its line, so the line break after
    // it stays. Only the first occurrence is filled; a second marker would remain in the page as a
    // comment.
    page.replace(at, std::string_view(kCommandReferenceMarker).size(), CommandReferenceHtml());
    return page;
}

}  // namespace commands
