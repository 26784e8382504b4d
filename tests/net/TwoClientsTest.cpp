// Two instances of the client on the loopback peer, each with its own
// settings, databases and windows (they take turns on the program's globals,
// as two programs would each on their own thread): tracking, coordination
// values, a refused change, who-has, a handoff with its strip push, a refused
// handoff, a pointout, and two clients that both refuse messages.
#include <algorithm>

#include <gtest/gtest.h>

#include "model/PYMController.h"
#include "net/PYMNetworkManager.h"
#include "tests/net/ManagerWorld.h"

namespace {

using Lines = std::vector<std::string>;

// What a data block shows of the callsign's ownership.
std::string TrackStateOf(test::ManagerWorld& world, const std::string& callsign)
{
    PYMAircraftDB& db = *world.aircraft;
    const std::string owner = db.GetOwner(callsign);
    std::string state = owner.empty()            ? "untracked"
                        : owner != world.callsign ? "other's"
                        : db.GetHandoffTarget(callsign).empty() ? "mine"
                                                                : "handoff out";
    if (db.HasHandoffOffer(callsign))
        state = "handoff in";
    if (db.IsPointoutPending(callsign))
        state += " + pointout";
    return state;
}

class TwoClientsTest : public test::ManagerTest {
protected:
    void SetUpClients()
    {
        peer = test::StartPeer();
        ASSERT_TRUE(peer);
        a = std::make_unique<test::ManagerWorld>("EDDF_APP");
        b = std::make_unique<test::ManagerWorld>("EDDF_TWR");
        a->profile.SetBool("PushStripOnHandoff", true);
        a->profile.SetBool("PushStripOnInitHandoff", false);
        a->profile.SetBool("DeleteStripOnAccept", true);
        b->profile.SetBool("AddStripOnAccept", true);
        b->tools.primary = 119900;
        // The strip bay sends the strip it holds.
        a->tools.pushStrip = [this](const std::string& callsign, const std::string& controller) {
            a->manager->SendStripPush(callsign, controller, 1, {"FL350", "RW25:L"});
        };
        a->ConnectTo(*peer);
        ASSERT_TRUE(test::TickUntilEvent({a.get()}, *peer, "LOGIN 1 EDDF_APP"));
        b->ConnectTo(*peer);
        ASSERT_TRUE(test::TickUntilEvent({a.get(), b.get()}, *peer, "LOGIN 2 EDDF_TWR"));
        ASSERT_TRUE(Settle([&] { return a->manager->IsValidAtc() && b->manager->IsValidAtc(); }));
        // Each one's position reaches the other now that both are on.
        a->Activate();
        a->manager->SendAtcPosition();
        b->Activate();
        b->manager->SendAtcPosition();
        ASSERT_TRUE(Settle([&] {
            return a->controllers->FindController("EDDF_TWR") != nullptr &&
                   b->controllers->FindController("EDDF_APP") != nullptr;
        }));
        sectorOfB = a->controllers->FindController("EDDF_TWR")->GetSectorId();
        sectorOfA = b->controllers->FindController("EDDF_APP")->GetSectorId();
        ASSERT_FALSE(sectorOfA.empty());
        ASSERT_FALSE(sectorOfB.empty());
        // One aircraft on both scopes.
        ASSERT_TRUE(peer->Send(0, "@N:BAW1:1200:1:50.03:8.57:5000:250:0:0"));
        ASSERT_TRUE(Settle([&] { return a->aircraft->AircraftExists("BAW1") && b->aircraft->AircraftExists("BAW1"); }));
        sentByA = std::make_unique<test::SentLines>(*a, *peer, 1);
        sentByB = std::make_unique<test::SentLines>(*b, *peer, 2);
        ASSERT_NO_FATAL_FAILURE(Sync());
        sentByA->Take();
        sentByB->Take();
        a->display.Take();
        b->display.Take();
        a->tools.Take();
        b->tools.Take();
    }

    // Texts back and forth, twice: the peer relays in order, so by the end
    // every query either client sent has been answered and the answer taken.
    void Sync()
    {
        for (int round = 0; round < 2; ++round) {
            const std::string text = "sync " + std::to_string(++syncs);
            a->Activate();
            a->manager->SendTextMessage("EDDF_TWR", text);
            ASSERT_TRUE(Settle([&] { return b->tools.Has("chat|EDDF_APP|" + text); }));
            b->Activate();
            b->manager->SendTextMessage("EDDF_APP", text);
            ASSERT_TRUE(Settle([&] { return a->tools.Has("chat|EDDF_TWR|" + text); }));
        }
    }

    bool Settle(const std::function<bool()>& done) { return test::TickUntil({a.get(), b.get()}, done); }

    std::unique_ptr<test::PeerProcess> peer;
    std::unique_ptr<test::ManagerWorld> a;
    std::unique_ptr<test::ManagerWorld> b;
    std::unique_ptr<test::SentLines> sentByA;
    std::unique_ptr<test::SentLines> sentByB;
    std::string sectorOfA;
    std::string sectorOfB;
    int syncs = 0;
};

TEST_F(TwoClientsTest, TrackHandOffAcceptRefuseAndPointOut)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClients());
    EXPECT_EQ(a->controllers->FindController("EDDF_TWR")->GetFrequency(), 119900);
    EXPECT_EQ(TrackStateOf(*a, "BAW1"), "untracked");

    // A starts the track; B sees A as the owner.
    a->Activate();
    a->aircraft->StartTrack("BAW1");
    ASSERT_TRUE(Settle([&] { return b->aircraft->GetOwner("BAW1") == "EDDF_APP"; }));
    EXPECT_EQ(sentByA->Take(), (Lines{"$CQEDDF_APP:@94835:IT:BAW1"}));
    EXPECT_EQ(TrackStateOf(*a, "BAW1"), "mine");
    EXPECT_EQ(TrackStateOf(*b, "BAW1"), "other's");

    // A's values reach B.
    a->Activate();
    a->aircraft->SetBeaconCode("BAW1", "EDDF_APP", 4321);
    a->aircraft->SetScratchpad("BAW1", "EDDF_APP", "RW25", false);
    a->aircraft->SetTemporaryAltitude("BAW1", "EDDF_APP", 7000);
    ASSERT_TRUE(Settle([&] {
        return b->aircraft->GetAssignedSquawk("BAW1") == 4321 && b->aircraft->GetScratchpad("BAW1") == "RW25" &&
               b->aircraft->GetTemporaryAltitude("BAW1") == 7000;
    }));
    EXPECT_EQ(sentByA->Take(), (Lines{"$CQEDDF_APP:@94835:BC:BAW1:4321", "#TMEDDF_APP:FP:BAW1 SET 4321",
                                      "$CQEDDF_APP:@94835:SC:BAW1:RW25", "$CQEDDF_APP:@94835:TA:BAW1:7000"}));

    // B may not change A's aircraft: refused, and nothing of it reaches the
    // network (the voice type is kept on B's side only). Beacon codes are
    // checked by B's command line, not by the database.
    b->Activate();
    b->aircraft->SetScratchpad("BAW1", "EDDF_TWR", "XX", false);
    b->aircraft->SetVoiceType("BAW1", "EDDF_TWR", VoiceTypeVoice);
    b->aircraft->SetTemporaryAltitude("BAW1", "EDDF_TWR", 3000);
    b->aircraft->InitiateHandoff("BAW1", sectorOfA);
    EXPECT_EQ(b->display.Take(), Lines(4, "error|Not your control."));
    EXPECT_EQ(sentByB->Take(), Lines{});
    EXPECT_EQ(b->aircraft->GetScratchpad("BAW1"), "RW25");
    EXPECT_EQ(b->aircraft->GetVoiceType("BAW1"), VoiceTypeVoice);

    // B asks who has it; A answers with its values, the code it assigned among them.
    b->Activate();
    b->manager->SendWhoHas("BAW1");
    ASSERT_TRUE(Settle([&] {
        auto events = peer->Events();
        return std::find(events.begin(), events.end(), "RECV 1 #PCEDDF_APP:EDDF_TWR:CCP:SC:BAW1:RW25") !=
               events.end();
    }));
    EXPECT_EQ(sentByA->Take(),
              (Lines{"#PCEDDF_APP:EDDF_TWR:CCP:IH:BAW1", "#PCEDDF_APP:EDDF_TWR:CCP:TA:BAW1:7000",
                     "#PCEDDF_APP:EDDF_TWR:CCP:VT:BAW1:", "#PCEDDF_APP:EDDF_TWR:CCP:BC:BAW1:4321",
                     "#PCEDDF_APP:EDDF_TWR:CCP:SC:BAW1:RW25"}));
    ASSERT_TRUE(Settle([&] { return b->aircraft->GetScratchpad("BAW1") == "RW25"; }));
    EXPECT_EQ(sentByB->Take(), (Lines{"$CQEDDF_TWR:@94835:WH:BAW1"}));
    EXPECT_EQ(b->aircraft->GetAssignedSquawk("BAW1"), 4321);
    EXPECT_EQ(b->aircraft->GetOwner("BAW1"), "EDDF_APP");

    // A hands it off to B's sector.
    a->Activate();
    a->aircraft->InitiateHandoff("BAW1", sectorOfB);
    ASSERT_TRUE(Settle([&] { return b->aircraft->GetHandoffOffer("BAW1") == "EDDF_APP"; }));
    EXPECT_EQ(sentByA->Take(), (Lines{"$HOEDDF_APP:EDDF_TWR:BAW1"}));
    EXPECT_EQ(TrackStateOf(*a, "BAW1"), "handoff out");
    EXPECT_EQ(TrackStateOf(*b, "BAW1"), "handoff in");

    // B accepts: A's strip goes to B once the handoff is accepted.
    b->Activate();
    b->aircraft->StartTrack("BAW1");
    ASSERT_TRUE(Settle([&] { return b->tools.Has("strip|BAW1|1|FL350,RW25 L"); }));
    EXPECT_EQ(sentByB->Take(), (Lines{"$HAEDDF_TWR:EDDF_APP:BAW1", "$CQEDDF_TWR:@94835:HT:BAW1:EDDF_APP"}));
    EXPECT_EQ(sentByA->Take(), (Lines{"#PCEDDF_APP:EDDF_TWR:CCP:ST:BAW1:1:FL350:RW25 L"}));
    EXPECT_EQ(a->aircraft->GetOwner("BAW1"), "EDDF_TWR");
    EXPECT_EQ(TrackStateOf(*a, "BAW1"), "other's");
    EXPECT_EQ(TrackStateOf(*b, "BAW1"), "mine");
    EXPECT_EQ(a->display.Take(), (Lines{"info|Flight strip for BAW1 pushed to EDDF_TWR."}));
    EXPECT_EQ(a->tools.Take(), (Lines{"pushstrip|BAW1|EDDF_TWR", "deletestrip|BAW1"}));
    EXPECT_EQ(b->display.Take(), (Lines{"info|Received flight strip for BAW1 from EDDF_APP"}));
    EXPECT_EQ(b->tools.Take(), (Lines{"addstrip|BAW1", "strip|BAW1|1|FL350,RW25 L"}));
    EXPECT_EQ(a->aircraft->GetCounters().handoffsInitiated, 1);
    EXPECT_EQ(b->aircraft->GetCounters().handoffsAccepted, 1);

    // B offers it back; A refuses.
    b->Activate();
    b->aircraft->InitiateHandoff("BAW1", sectorOfA);
    ASSERT_TRUE(Settle([&] { return a->aircraft->HasHandoffOffer("BAW1"); }));
    EXPECT_EQ(TrackStateOf(*a, "BAW1"), "handoff in");
    a->Activate();
    a->aircraft->DropTrack("BAW1", "EDDF_APP");
    ASSERT_TRUE(Settle([&] { return b->display.Has("error|Handoff of BAW1 refused."); }));
    EXPECT_EQ(sentByA->Take(), (Lines{"#PCEDDF_APP:EDDF_TWR:CCP:HC:BAW1"}));
    EXPECT_EQ(TrackStateOf(*a, "BAW1"), "other's");
    EXPECT_EQ(TrackStateOf(*b, "BAW1"), "mine");
    EXPECT_EQ(a->aircraft->GetCounters().handoffsRefused, 1);

    // B points it out to A.
    b->Activate();
    b->manager->SendPointOut("BAW1", "EDDF_APP");
    ASSERT_TRUE(Settle([&] { return a->aircraft->IsPointoutPending("BAW1"); }));
    EXPECT_EQ(a->display.Take(), (Lines{"datablock|BAW1", "info|Pointout from EDDF_TWR for BAW1."}));
    EXPECT_EQ(TrackStateOf(*a, "BAW1"), "other's + pointout");

    // B drops the track: untracked on both.
    b->Activate();
    b->aircraft->DropTrack("BAW1", "EDDF_TWR");
    ASSERT_TRUE(Settle([&] { return a->aircraft->GetOwner("BAW1").empty(); }));
    EXPECT_EQ(sentByB->Take(), (Lines{"$HOEDDF_TWR:EDDF_APP:BAW1", "#PCEDDF_TWR:EDDF_APP:CCP:PT:BAW1",
                                      "$CQEDDF_TWR:@94835:DR:BAW1", "#TMEDDF_TWR:FP:BAW1 release"}));
    EXPECT_EQ(TrackStateOf(*b, "BAW1"), "untracked");
}

TEST_F(TwoClientsTest, TwoRefusingClientsDoNotAnswerEachOther)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClients());
    a->Activate();
    a->manager->RejectAllMessages("Away from the scope");
    b->Activate();
    b->manager->RejectAllMessages("Busy");
    a->Activate();
    a->manager->SendTextMessage("EDDF_TWR", "hello");
    ASSERT_TRUE(Settle([&] { return a->tools.Has("chat|EDDF_TWR|*** Busy"); }));
    test::TickUntil({a.get(), b.get()}, [] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(sentByA->Take(), (Lines{"#TMEDDF_APP:EDDF_TWR:hello"}));
    EXPECT_EQ(sentByB->Take(), (Lines{"#TMEDDF_TWR:EDDF_APP:*** Busy"}));
    test::TickUntil({a.get(), b.get()}, [] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(sentByA->Take(), Lines{});
    EXPECT_EQ(sentByB->Take(), Lines{});
    EXPECT_EQ(b->tools.Take(), Lines{});
}

}  // namespace
