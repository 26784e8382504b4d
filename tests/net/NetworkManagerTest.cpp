// The network manager shell: it owns a session and follows its reports.
#include <gtest/gtest.h>

#include "net/PYMNetworkManager.h"
#include "net/ZOLTSession.h"
#include "tests/net/SessionRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(NetworkManager, FollowsTheStateTheSessionReports)
{
    PYMNetworkManager manager;
    EXPECT_EQ(manager.GetConnectionState(), ZOLTConnectionState::Idle);
    EXPECT_EQ(manager.session().clientName(), "PYM 1.3.0");
    EXPECT_EQ(manager.session().protocolRevision(), 100);
    test::RawServer server;
    ASSERT_TRUE(test::SetTestLogin(manager.session(), server.port()).ok());
    ASSERT_TRUE(manager.session().Connect());
    ASSERT_TRUE(server.Accept(manager.session()));
    ASSERT_TRUE(test::WaitFor([&] {
        manager.session().Poll();
        return manager.session().GetState() == ZOLTConnectionState::Connected;
    }));
    // The socket is connected, but the login is not complete yet.
    EXPECT_EQ(manager.GetConnectionState(), ZOLTConnectionState::Connecting);
    server.Send("$DISERVER:CLIENT:VATSIM FSD V3.43:0123456789abcdef0123456789abcdef\r\n");
    EXPECT_TRUE(test::WaitFor([&] {
        manager.Tick();
        manager.session().Poll();
        return manager.GetConnectionState() == ZOLTConnectionState::Connected;
    }));
}

}  // namespace
