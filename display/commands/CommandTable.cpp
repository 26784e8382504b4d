#include "display/commands/CommandTable.h"

namespace commands {

namespace {

constexpr CommandAccess kAnyone = CommandAccess::Anyone;
constexpr CommandAccess kSupervisors = CommandAccess::Supervisors;

// The words are distinct, so the order decides nothing; it is the order in
// which the words were always tested. The communication and query commands
// have their places marked: until their rows are here, those words are
// unknown words (tried as aliases).
const CommandRow kCommandTable[] = {
    {".qp", kAnyone, CommandQp},
    // ".qd": communication
    {".qt", kAnyone, CommandQt},
    {".qx", kAnyone, CommandQx},
    {".qz", kAnyone, CommandQz},
    {".ss", kAnyone, CommandSs},
    {".qu", kAnyone, CommandQu},
    {".qr", kAnyone, CommandQr},
    // ".wx", ".ow": communication
    {".qq", kAnyone, CommandQq},
    {".qb", kAnyone, CommandQb},
    {".qs", kAnyone, CommandQs},
    // ".contactme": communication
    {".debug", kAnyone, CommandDebug},
    // ".group", ".chat": communication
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
    // ".wallop", ".wall", ".info", ".inf", ".msg", ".atis", ".showatis": communication
    {".copy", kAnyone, CommandCopy},
    {".log", kAnyone, CommandLog},
    // ".break", ".nobreak", ".busy", ".busyall", ".nobusy", ".setatis": communication
    {".find", kAnyone, CommandFind},
    {".silence", kAnyone, CommandSilence},
    {".am", kAnyone, CommandAm},
    {".transfer", kAnyone, CommandTransfer},
    {".declutter", kAnyone, CommandDeclutter},
    {".seprings", kAnyone, CommandSepRings},
    {".filters", kAnyone, CommandFilters},
    {".quicklook", kAnyone, CommandQuicklook},
    {".openurl", kAnyone, CommandOpenUrl},
    {".nomsgs", kAnyone, CommandNoMsgs},
    {".reloadaliases", kAnyone, CommandReloadAliases},
    {".reloadpof", kAnyone, CommandReloadPof},
    {".cascade", kAnyone, CommandCascade},
    {".rsb", kAnyone, CommandRsb},
    // ".showname": communication
    {".norings", kAnyone, CommandNoRings},
    // ".kill": communication
    {".seeall", kSupervisors, CommandSeeAll},
    // ".help", ".nohelp", ".logofftime", ".nologofftime", ".ver", ".ping": communication
    {".an", kAnyone, CommandAn},
    {".noanchors", kAnyone, CommandNoAnchors},
    {".strip", kAnyone, CommandStrip},
    {".sep", kAnyone, CommandSep},
    {".nostrips", kAnyone, CommandNoStrips},
    {".delstrip", kAnyone, CommandDelStrip},
    {".own", kAnyone, CommandOwn},
    // ".com?" (supervisors): communication
    {".showstats", kAnyone, CommandShowStats},
    {".resetstats", kAnyone, CommandResetStats},
    {".set3dalt", kAnyone, CommandSet3DAlt},
    {".setterrainalt", kAnyone, CommandSetTerrainAlt},
    {".set3dcenter", kAnyone, CommandSet3DCenter},
    // ".findac" (supervisors): communication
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
    {".acinfo", kAnyone, CommandAcInfo},
    {".typeinfo", kAnyone, CommandTypeInfo},
    {".splist", kAnyone, CommandSpList},
    {".visrange", kAnyone, CommandVisRange},
    {".modelinfo", kAnyone, CommandModelInfo},
    // ".ghost" (supervisors): communication
};

}  // namespace

std::span<const CommandRow> CommandTable()
{
    return kCommandTable;
}

}  // namespace commands
