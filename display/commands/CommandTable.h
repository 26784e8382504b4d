/*
 * Declares the handlers that carry out the dot commands and the function that hands out their
 * table. Each handler takes a CommandCall and returns nothing, so one signature fits every row and
 * a handler has to show its own error or confirmation line. The call brings the typed words, the
 * untouched remainder, the display that runs the command and the host for the other windows.
 * Handlers check their own argument counts and cope with a display that has no scope. They are
 * grouped by the source file that defines them, and some share helpers local to that file.
 */
#pragma once
// The one table of dot-command words and their handlers. Private to the
// interpreter's files.

#include <span>

#include "display/commands/CommandCall.h"

namespace commands {

// Every command word, in the order they are tested.
std::span<const CommandRow> CommandTable();

// Track, coordination and strip commands (TrackCommands.cpp).
void CommandQp(CommandCall& call);
void CommandQt(CommandCall& call);
void CommandQx(CommandCall& call);
void CommandQz(CommandCall& call);
void CommandSs(CommandCall& call);
void CommandQq(CommandCall& call);
void CommandQb(CommandCall& call);
void CommandQs(CommandCall& call);
void CommandSilence(CommandCall& call);
void CommandAm(CommandCall& call);
void CommandTransfer(CommandCall& call);
void CommandStrip(CommandCall& call);
void CommandSep(CommandCall& call);
void CommandNoStrips(CommandCall& call);
void CommandDelStrip(CommandCall& call);
void CommandOwn(CommandCall& call);
void CommandDeleteTarget(CommandCall& call);

// Communication and query commands (CommunicationCommands.cpp).
void CommandQd(CommandCall& call);
// Takes a station or an aircraft, and for an aircraft uses the filed destination. CommandOw
// accepts an aircraft only and uses the departure.
void CommandWx(CommandCall& call);
void CommandOw(CommandCall& call);
void CommandContactMe(CommandCall& call);
void CommandGroup(CommandCall& call);
void CommandChat(CommandCall& call);
void CommandWallop(CommandCall& call);
void CommandWall(CommandCall& call);
void CommandInfo(CommandCall& call);
void CommandMsg(CommandCall& call);
void CommandAtis(CommandCall& call);
// The text is stored as one string in which '|' separates lines. CommandAtis without an argument
// splits it there, so "INFO A|RWY 27" is shown as two lines.
void CommandSetAtis(CommandCall& call);
void CommandBreak(CommandCall& call);
void CommandNoBreak(CommandCall& call);
// Turns away pilots' messages only, while CommandBusyAll rejects messages from everyone. Both send
// the typed reply, or a standard text when none is typed.
void CommandBusy(CommandCall& call);
void CommandBusyAll(CommandCall& call);
void CommandNoBusy(CommandCall& call);
void CommandHelp(CommandCall& call);
void CommandNoHelp(CommandCall& call);
// With no argument it hands over to CommandNoLogoffTime, so the bare word clears the time.
void CommandLogoffTime(CommandCall& call);
void CommandNoLogoffTime(CommandCall& call);
void CommandShowName(CommandCall& call);
void CommandKill(CommandCall& call);
void CommandVer(CommandCall& call);
void CommandPing(CommandCall& call);
void CommandFrequencyQuery(CommandCall& call);
// Sets the pending callsign before it sends the information request, so the callsign is already in
// place when the reply comes in.
void CommandFindAc(CommandCall& call);
void CommandGhost(CommandCall& call);

// Scope and view commands (ScopeCommands.cpp).
void CommandQu(CommandCall& call);
void CommandQr(CommandCall& call);
void CommandRings(CommandCall& call);
void CommandNoRings(CommandCall& call);
void CommandShowFixes(CommandCall& call);
void CommandShowVors(CommandCall& call);
void CommandShowNdbs(CommandCall& call);
void CommandShowAirports(CommandCall& call);
void CommandShowCenterlines(CommandCall& call);
void CommandShowAirways(CommandCall& call);
void CommandShowDiagrams(CommandCall& call);
void CommandNoFixes(CommandCall& call);
void CommandNoVors(CommandCall& call);
void CommandNoNdbs(CommandCall& call);
void CommandNoAirports(CommandCall& call);
void CommandNoCenterlines(CommandCall& call);
void CommandNoAirways(CommandCall& call);
void CommandNoDiagrams(CommandCall& call);
void CommandCenter(CommandCall& call);
void CommandCenter2(CommandCall& call);
void CommandVis(CommandCall& call);
void CommandVis1(CommandCall& call);
void CommandVis2(CommandCall& call);
void CommandVis3(CommandCall& call);
void CommandVis4(CommandCall& call);
void CommandNoVis(CommandCall& call);
void CommandShowVis(CommandCall& call);
void CommandFind(CommandCall& call);
void CommandDeclutter(CommandCall& call);
void CommandSepRings(CommandCall& call);
void CommandFilters(CommandCall& call);
void CommandQuicklook(CommandCall& call);
void CommandRsb(CommandCall& call);
void CommandSeeAll(CommandCall& call);
void CommandAn(CommandCall& call);
void CommandNoAnchors(CommandCall& call);
void CommandSet3DAlt(CommandCall& call);
void CommandSetTerrainAlt(CommandCall& call);
void CommandSet3DCenter(CommandCall& call);
void CommandShowLoc(CommandCall& call);
void CommandSpotView(CommandCall& call);
void CommandLockView(CommandCall& call);
void CommandReloadSector(CommandCall& call);
void CommandSepLink(CommandCall& call);
void CommandNoSepLinks(CommandCall& call);
void CommandSticky(CommandCall& call);
void CommandNoStickies(CommandCall& call);
void CommandVisRange(CommandCall& call);

// Utility commands (UtilityCommands.cpp).
void CommandCopy(CommandCall& call);
void CommandLog(CommandCall& call);
void CommandNoMsgs(CommandCall& call);
void CommandDebug(CommandCall& call);
void CommandOpenUrl(CommandCall& call);
void CommandReloadAliases(CommandCall& call);
void CommandReloadPof(CommandCall& call);
void CommandCascade(CommandCall& call);
void CommandSpList(CommandCall& call);
void CommandShowStats(CommandCall& call);
void CommandResetStats(CommandCall& call);
void CommandAcInfo(CommandCall& call);
void CommandTypeInfo(CommandCall& call);
void CommandModelInfo(CommandCall& call);

}  // namespace commands
