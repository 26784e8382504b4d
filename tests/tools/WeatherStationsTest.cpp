// The weather panel's stations without its window: monitoring and one-off
// requests, reports and their changed marks, the list lines, the values the
// variables and weather buttons read, and the bounds.
#include <gtest/gtest.h>

#include "tests/model/ModelTestSupport.h"
#include "tools/PYMAliasParser.h"
#include "tools/PYMToolServices.h"
#include "tools/PYMWeatherPanel.h"
#include "tools/WeatherStations.h"

namespace {

// Feeds raw METAR text to a station store and checks what comes out on its three sides: the list
// lines and report text it would show, the values its getters return, and the station list and
// error messages it leaves in the model. ShownStations stands in for the window by recording the
// two display calls. The last fixture sends the same reports through a real panel, reached by a
// global pointer and the tool services, and reads them back as expanded alias variables.
const char* const kEddf = "EDDF 121550Z 27010G20KT 240V300 9999 FEW030 15/08 Q1013 NOSIG";
// Thirty minutes after kEddf, and without its gust and its 240V300 range.
const char* const kEddfLater = "EDDF 121620Z 28012KT 9999 FEW030 15/08 Q1012";

// What the window would show.
class ShownStations : public WeatherStations {
public:
    std::vector<std::string> shownLines;
    // The starting text tells a call with an empty report, which clears the box, from no call at
    // all.
    std::string report = "untouched";
    // Counts refreshes, since a refresh with unchanged lines cannot be seen in shownLines.
    int listShows = 0;

protected:
    void ShowList(const std::vector<std::string>& lines) override
    {
        shownLines = lines;
        ++listShows;
    }
    void ShowReport(const std::string& text) override { report = text; }
};

// Each test gets a new store; the profile and the error list it is checked against come from
// ModelTest.
class WeatherStationsTest : public test::ModelTest {
protected:
    ShownStations stations;
};

TEST_F(WeatherStationsTest, AReportOfAMonitoredStationFillsItsLineAndValues)
{
    stations.ToggleStation("eddf");
    EXPECT_EQ(stations.shownLines, (std::vector<std::string>{"\tEDDF\t\t\t"})) << "a line before any report";
    EXPECT_EQ(profile.GetStringList("WxStations"), std::vector<std::string>{"EDDF"});
    EXPECT_FALSE(profile.IsModified()) << "storing the list does not ask the user to save";

    // Sent in lower case: the stored text and the line below come back in upper case. The line
    // also drops the day from the time, so 121550Z shows as 1550Z.
    stations.OnMetar("eddf 121550z 27010g20kt 240v300 9999 few030 15/08 q1013 nosig");
    EXPECT_EQ(stations.shownLines, (std::vector<std::string>{"\tEDDF\t1550Z\t1013\t27010G20"}));
    EXPECT_EQ(stations.GetMetar("eddf"), "EDDF 121550Z 27010G20KT 240V300 9999 FEW030 15/08 Q1013 NOSIG");
    EXPECT_EQ(stations.GetWindText("EDDF"), "27010G20") << "the list refresh takes KT out of the stored wind";
    EXPECT_EQ(stations.GetAltimeter("EDDF"), "1013");
    EXPECT_TRUE(stations.IsAltimeterHpa("EDDF"));
    EXPECT_EQ(stations.GetObservationTime("EDDF"), "121550Z");
    // With a variable range the direction is the range's start, 240 from 240V300, and not the 270
    // of the wind group.
    EXPECT_EQ(stations.GetWindDirection("EDDF"), 240);
    EXPECT_EQ(stations.GetWindVariableTo("EDDF"), 300);
    EXPECT_EQ(stations.GetWindSpeed("EDDF"), 10);
    EXPECT_EQ(stations.GetWindGust("EDDF"), 20);
    // The leading space is part of the value.
    EXPECT_EQ(stations.GetClouds("EDDF"), " FEW030");
    EXPECT_EQ(stations.GetTemperature("EDDF"), "15");
    EXPECT_EQ(stations.GetDewPoint("EDDF"), "08");
    EXPECT_EQ(stations.GetStations(), std::vector<std::string>{"EDDF"});

    // Text that is not four characters gets the fallbacks.
    EXPECT_EQ(stations.GetMetar("EDDFX"), "");
    // Direction falls back to -1 and speed to 0, so a speed of 0 alone does not prove that a
    // report exists.
    EXPECT_EQ(stations.GetWindDirection("EDF"), -1);
    EXPECT_EQ(stations.GetWindSpeed(""), 0);
}

TEST_F(WeatherStationsTest, ChangedMarksComeWithALaterObservationOnly)
{
    stations.ToggleStation("EDDF");
    stations.OnMetar(kEddf);
    EXPECT_FALSE(stations.IsChanged("EDDF")) << "the first report is no change";
    stations.OnMetar(kEddf);
    EXPECT_FALSE(stations.IsChanged("EDDF")) << "the same observation again";
    // The observation time moves from 121550Z to 121620Z, which sets the mark.
    stations.OnMetar(kEddfLater);
    EXPECT_TRUE(stations.IsChanged("EDDF"));
    // GetMetar, by contrast, finds the same station under "eddf".
    EXPECT_FALSE(stations.IsChanged("eddf")) << "the changed mark takes the exact key";
    stations.ClearChangedFlags();
    EXPECT_FALSE(stations.IsChanged("EDDF"));
}

TEST_F(WeatherStationsTest, ReportsThatDoNotDecodeChangeNothingButTheList)
{
    stations.ToggleStation("EDDF");
    stations.OnMetar(kEddf);
    // Toggling and the first report have refreshed the list already, so the two bad reports are
    // counted from here.
    const int shows = stations.listShows;
    // Carries a later time than the stored report: had any of it been taken over, the observation
    // time would read 121620Z.
    stations.OnMetar("EDDF 121620Z 27010KT CAVOK 15/08");
    stations.OnMetar("garbage");
    EXPECT_EQ(stations.listShows, shows + 2);
    EXPECT_EQ(stations.GetObservationTime("EDDF"), "121550Z");
    EXPECT_FALSE(stations.IsChanged("EDDF"));
    EXPECT_TRUE(Errors().empty()) << "no message for a report that does not decode";

    // This one decodes although it has no pressure group, and the earlier 1013 gives way to
    // question marks instead of lingering.
    stations.OnMetar("EDDF 121650Z 27010KT 9999 FEW030 15/08 RMK NOSIG");
    EXPECT_EQ(stations.GetAltimeter("EDDF"), "????");
}

TEST_F(WeatherStationsTest, AnUndecodedWindIsUnknownNotVariable)
{
    stations.ToggleStation("LFPG");
    stations.OnMetar("LFPG 121530Z AUTO /////KT 9999 NCD 14/09 Q1016");
    EXPECT_TRUE(stations.HasObservation("lfpg"));
    EXPECT_FALSE(stations.IsWindKnown("LFPG"));
    EXPECT_EQ(stations.GetObservedWind("LFPG"), std::nullopt);
    // Direction -1 and speed 0 would also fit a calm variable wind; only IsWindKnown and the empty
    // GetObservedWind tell the two apart.
    EXPECT_EQ(stations.GetWindDirection("LFPG"), -1);
    EXPECT_EQ(stations.GetWindSpeed("LFPG"), 0);
    EXPECT_EQ(stations.shownLines, (std::vector<std::string>{"\tLFPG\t1530Z\t1016\t/////"}));

    stations.OnMetar("LFPG 121600Z VRB02KT 9999 NCD 14/09 Q1016");
    std::optional<ObservedWind> wind = stations.GetObservedWind("LFPG");
    // Stops the test here if there is no wind, since the lines below dereference the optional.
    ASSERT_TRUE(wind);
    EXPECT_EQ(wind->direction, -1);
    EXPECT_EQ(wind->rangeTo, -1);
    EXPECT_EQ(wind->speed, 2);
    EXPECT_EQ(stations.GetObservedWind("EDDF"), std::nullopt) << "no observation";
}

TEST_F(WeatherStationsTest, OneOffRequestsAreReadableWithoutBeingListed)
{
    // The request also selects the station, which is why its report reaches the text box when it
    // arrives.
    stations.RequestMetar("kjfk");
    EXPECT_EQ(stations.report, "") << "the text box is cleared for the coming report";
    EXPECT_EQ(stations.GetSelectedStation(), "KJFK");
    stations.OnMetar("KJFK 121551Z VRB03KT 10SM CLR 20/10 A2992");
    EXPECT_TRUE(stations.shownLines.empty()) << "asked for once, not listed";
    EXPECT_EQ(stations.report, "KJFK 121551Z VRB03KT 10SM CLR 20/10 A2992") << "the selected station's report shows";
    EXPECT_EQ(stations.GetAltimeter("KJFK"), "2992");
    EXPECT_FALSE(stations.IsAltimeterHpa("KJFK"));
    EXPECT_TRUE(stations.GetStations().empty());

    // Toggling a one-off station lists it.
    stations.ToggleStation("KJFK");
    EXPECT_EQ(stations.GetStations(), std::vector<std::string>{"KJFK"});
    EXPECT_EQ(stations.shownLines, (std::vector<std::string>{"\tKJFK\t1551Z\t2992\tVRB03"}));
    // Toggling it again stops monitoring and forgets its report.
    stations.ToggleStation("kjfk");
    // Toggling off drops the report as well, unlike RemoveStation on a monitored station, which
    // keeps it.
    EXPECT_TRUE(stations.GetStations().empty());
    EXPECT_EQ(stations.GetMetar("KJFK"), "");
    EXPECT_TRUE(profile.GetStringList("WxStations").empty());
}

TEST_F(WeatherStationsTest, RemovingAStationKeepsItsReport)
{
    stations.ToggleStation("EDDF");
    stations.OnMetar(kEddf);
    stations.RemoveStation("eddf");
    EXPECT_TRUE(stations.GetStations().empty());
    EXPECT_TRUE(stations.shownLines.empty());
    EXPECT_EQ(stations.GetMetar("EDDF"), kEddf) << "the variables still read it";
    EXPECT_TRUE(profile.GetStringList("WxStations").empty());

    // A one-off station removed loses its texts.
    stations.RequestMetar("KJFK");
    stations.OnMetar("KJFK 121551Z VRB03KT 10SM CLR 20/10 A2992");
    // The station was never listed, so here removal does take the report away.
    stations.RemoveStation("KJFK");
    EXPECT_EQ(stations.GetMetar("KJFK"), "");
}

TEST_F(WeatherStationsTest, TwentyStationsAtMost)
{
    for (int i = 0; i < 20; ++i)
        stations.ToggleStation("K" + std::to_string(100 + i));
    EXPECT_EQ(stations.GetStations().size(), 20u);
    EXPECT_TRUE(Errors().empty());
    // The twenty-first station is refused with a message, and neither the list nor the stored
    // profile grows.
    stations.ToggleStation("EDDF");
    EXPECT_EQ(Errors(), std::vector<std::string>{"Already monitoring the maximum number of weather stations."});
    EXPECT_EQ(stations.GetStations().size(), 20u);
    EXPECT_EQ(profile.GetStringList("WxStations").size(), 20u);

    // A station asked for once does not join as the twenty-first either.
    stations.RequestMetar("EDDM");
    stations.ToggleStation("EDDM");
    EXPECT_EQ(stations.GetStations().size(), 20u);
    // The second refusal adds its own message to the first.
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(WeatherStationsTest, ALoadedListIsBoundedAndTakenAsItStands)
{
    std::vector<std::string> list;
    for (int i = 0; i < 25; ++i)
        list.push_back("K" + std::to_string(100 + i));
    // Makes 26 entries with "eddf" at the front, inside the bound of 20. It still comes back last,
    // so GetStations does not follow the loaded order; in byte order a lower-case "e" sorts after
    // "K".
    list.insert(list.begin(), "eddf");
    stations.SetStations(list);
    const std::vector<std::string> shown = stations.GetStations();
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.back(), "eddf") << "entries are not upper-cased at a load";
    // One message covers all six entries that did not fit.
    EXPECT_EQ(Errors(), std::vector<std::string>{"Already monitoring the maximum number of weather stations."});
    EXPECT_EQ(stations.shownLines.size(), 20u);
}

TEST_F(WeatherStationsTest, UnmonitoredStationsAreForgottenOldestFirst)
{
    // Reports of stations nobody listed (asked for once, or named by the
    // server unasked) are kept up to the bound.
    for (int i = 0; i < 30; ++i) {
        const std::string station = "K" + std::to_string(100 + i);
        // Even numbers are requested first and odd ones arrive unasked, so both kinds count
        // towards the same bound.
        if (i % 2 == 0)
            stations.RequestMetar(station);
        stations.OnMetar(station + " 121551Z VRB03KT 10SM CLR 20/10 A2992");
    }
    EXPECT_EQ(stations.GetMetar("K100"), "") << "the oldest is gone";
    // K109 and K110 mark the edge: of the 30 reports from K100 to K129 the ten oldest are gone.
    EXPECT_EQ(stations.GetMetar("K109"), "");
    EXPECT_NE(stations.GetMetar("K110"), "");
    EXPECT_NE(stations.GetMetar("K129"), "");
    EXPECT_LE(stations.GetKnownStations().size(), WeatherStations::kMaxUnmonitored);

    // A monitored station is never forgotten that way.
    stations.ToggleStation("EDDF");
    // Reported before the 30 that follow, so it would be among the first forgotten if monitoring
    // did not protect it.
    stations.OnMetar(kEddf);
    for (int i = 0; i < 30; ++i)
        stations.OnMetar("L" + std::to_string(100 + i) + " 121551Z VRB03KT 10SM CLR 20/10 A2992");
    EXPECT_EQ(stations.GetMetar("EDDF"), kEddf);
}

}  // namespace

// The panel's values reach the alias variables through the tool services.
class WeatherVariablesTest : public test::ModelTest {
protected:
    WeatherVariablesTest()
    {
        gWeatherPanel = &panel;
        SetToolServices(&services);
    }
    // The body runs before the members are destroyed, so both globals stop pointing at panel and
    // services while these still exist.
    ~WeatherVariablesTest() override
    {
        SetToolServices(&tools);
        gWeatherPanel = nullptr;
        (void)parser.LoadAliases("");
    }
    // A failed expansion returns a word of its own, so it cannot pass for an empty result.
    std::string Expanded(const std::string& text)
    {
        std::string output;
        return parser.Expand(text, output) ? output : "FAILED";
    }

    PYMWeatherPanel panel;
    PYMToolServices services;
    PYMAliasParser parser;
};

TEST_F(WeatherVariablesTest, VariablesReadTheStationsReports)
{
    panel.ToggleStation("EDDF");
    panel.OnMetar(kEddf);
    panel.RequestMetar("LFPG");
    panel.OnMetar("LFPG 121530Z AUTO /////KT 9999 NCD 14/09 Q1016");
    // The range replaces the 270 of the wind group in the text.
    EXPECT_EQ(Expanded("$wind(eddf)"), "variable 240-300 at 10 gust 20");
    EXPECT_EQ(Expanded("$altim(EDDF)"), "1013");
    EXPECT_EQ(Expanded("$metar(LFPG)"), "LFPG 121530Z AUTO /////KT 9999 NCD 14/09 Q1016") << "asked for once";
    EXPECT_EQ(Expanded("$wind(LFPG)"), "unknown") << "an undecoded wind is no calm variable wind";
    // A station without any report reads the same as one whose wind did not decode.
    EXPECT_EQ(Expanded("$wind(KJFK)"), "unknown");
}
