#include "display/commands/CommandTable.h"

namespace commands {

namespace {

constexpr CommandAccess kAnyone = CommandAccess::Anyone;
constexpr CommandAccess kSupervisors = CommandAccess::Supervisors;

// The words are distinct, so the order decides nothing; it is the order in
// which the words were always tested. The utility commands have their places
// marked: until their rows are here, those words are unknown words (tried as
// aliases).
const CommandRow kCommandTable[] = {
    {".qp", kAnyone, CommandQp},
    {".qd", kAnyone, CommandQd},
    {".qt", kAnyone, CommandQt},
    {".qx", kAnyone, CommandQx},
    {".qz", kAnyone, CommandQz},
    {".ss", kAnyone, CommandSs},
    {".qu", kAnyone, CommandQu},
    {".qr", kAnyone, CommandQr},
    {".wx", kAnyone, CommandWx},
    {".ow", kAnyone, CommandOw},
    {".qq", kAnyone, CommandQq},
    {".qb", kAnyone, CommandQb},
    {".qs", kAnyone, CommandQs},
    {".contactme", kAnyone, CommandContactMe},
    // ".debug": utility
    {".group", kAnyone, CommandGroup},
    {".chat", kAnyone, CommandChat},
    {".rings", kAnyone, CommandRings},
    {".ff", kAnyone, CommandShowFixes},
    {".fv", kAnyone, CommandShowVors},
    {".fn", kAnyone, CommandShowNdbs},
    {".fa", kAnyone, CommandShowAirports},
    {".fc", kAnyone, CommandShowCenterlines},
    {".fw", kAnyone, CommandShowAirways},
    {".fd", kAnyone, CommandShowDiagrams},
    {".nofixes", kAnyone, CommandNoFixes},
    {".novors", kAnyone, CommandNoVors},
    {".nondbs", kAnyone, CommandNoNdbs},
    {".noairports", kAnyone, CommandNoAirports},
    {".nocenterlines", kAnyone, CommandNoCenterlines},
    {".noairways", kAnyone, CommandNoAirways},
    {".nodiagrams", kAnyone, CommandNoDiagrams},
    {".center", kAnyone, CommandCenter},
    {".centre", kAnyone, CommandCenter},
    {".center2", kAnyone, CommandCenter2},
    {".centre2", kAnyone, CommandCenter2},
    {".vis", kAnyone, CommandVis},
    {".vis1", kAnyone, CommandVis1},
    {".vis2", kAnyone, CommandVis2},
    {".vis3", kAnyone, CommandVis3},
    {".vis4", kAnyone, CommandVis4},
    {".novis", kAnyone, CommandNoVis},
    {".showvis", kAnyone, CommandShowVis},
    {".wallop", kAnyone, CommandWallop},
    {".wall", kAnyone, CommandWall},
    {".info", kAnyone, CommandInfo},
    {".inf", kAnyone, CommandInfo},
    {".msg", kAnyone, CommandMsg},
    {".atis", kAnyone, CommandAtis},
    {".showatis", kAnyone, CommandAtis},
    // ".copy", ".log": utility
    {".break", kAnyone, CommandBreak},
    {".nobreak", kAnyone, CommandNoBreak},
    {".busy", kAnyone, CommandBusy},
    {".busyall", kAnyone, CommandBusyAll},
    {".nobusy", kAnyone, CommandNoBusy},
    {".setatis", kAnyone, CommandSetAtis},
    {".find", kAnyone, CommandFind},
    {".silence", kAnyone, CommandSilence},
    {".am", kAnyone, CommandAm},
    {".transfer", kAnyone, CommandTransfer},
    {".declutter", kAnyone, CommandDeclutter},
    {".seprings", kAnyone, CommandSepRings},
    {".filters", kAnyone, CommandFilters},
    {".quicklook", kAnyone, CommandQuicklook},
    // ".openurl", ".nomsgs", ".reloadaliases", ".reloadpof", ".cascade": utility
    {".rsb", kAnyone, CommandRsb},
    {".showname", kAnyone, CommandShowName},
    {".norings", kAnyone, CommandNoRings},
    {".kill", kAnyone, CommandKill},
    {".seeall", kSupervisors, CommandSeeAll},
    {".help", kAnyone, CommandHelp},
    {".nohelp", kAnyone, CommandNoHelp},
    {".logofftime", kAnyone, CommandLogoffTime},
    {".nologofftime", kAnyone, CommandNoLogoffTime},
    {".ver", kAnyone, CommandVer},
    {".ping", kAnyone, CommandPing},
    {".an", kAnyone, CommandAn},
    {".noanchors", kAnyone, CommandNoAnchors},
    {".strip", kAnyone, CommandStrip},
    {".sep", kAnyone, CommandSep},
    {".nostrips", kAnyone, CommandNoStrips},
    {".delstrip", kAnyone, CommandDelStrip},
    {".own", kAnyone, CommandOwn},
    {".com?", kSupervisors, CommandFrequencyQuery},
    // ".showstats", ".resetstats": utility
    {".set3dalt", kAnyone, CommandSet3DAlt},
    {".setterrainalt", kAnyone, CommandSetTerrainAlt},
    {".set3dcenter", kAnyone, CommandSet3DCenter},
    {".findac", kSupervisors, CommandFindAc},
    {".showloc", kAnyone, CommandShowLoc},
    {".spotview", kAnyone, CommandSpotView},
    {".lockview", kAnyone, CommandLockView},
    {".deletetarget", kAnyone, CommandDeleteTarget},
    {".reloadsector", kAnyone, CommandReloadSector},
    {".seplink", kAnyone, CommandSepLink},
    {".noseplinks", kAnyone, CommandNoSepLinks},
    {".sticky", kAnyone, CommandSticky},
    {".nostickys", kAnyone, CommandNoStickies},
    {".nostickies", kAnyone, CommandNoStickies},
    // ".acinfo", ".typeinfo", ".splist": utility
    {".visrange", kAnyone, CommandVisRange},
    // ".modelinfo": utility
    {".ghost", kSupervisors, CommandGhost},
};

}  // namespace

std::span<const CommandRow> CommandTable()
{
    return kCommandTable;
}

}  // namespace commands
