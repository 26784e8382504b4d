// The login token and the server locator, the two requests a connect makes:
// every answer the authentication service can give ends in a token or in a
// reason for the user that never shows the password or a token.

#include "net/WebServices.h"

#include "settings/PYMProfile.h"
#include "tests/net_web/WebTestSupport.h"

namespace {

using namespace std::chrono_literals;

// The service's own answer to this pair is kToken. The server name contains no "sweatbox", so the
// form sent for it has only the cid and password fields.
const LoginCredentials kGood{"1234567", "secret", "USA-EAST"};
const std::string kToken = "test-token.eyJjaWQiOiIxMjM0NTY3In0.signature";

class LoginTokenTest : public test::WebTest {};

// Each row puts the service back to its own answers, scripts one if it has a status, and makes a
// single request. The result must be exactly the row's token or exactly its error text, so a
// changed wording fails here too.
TEST_F(LoginTokenTest, EveryAnswerGivesATokenOrAReason)
{
    auto https = test::StartService("127.0.62.1", test::Tls::Yes);
    ASSERT_TRUE(https);
    const WebServiceSettings settings = test::SettingsFor(*https);
    // Malformed answers share this one text, whatever is wrong with them: a missing, empty or
    // non-text token, a "success" of the wrong type, a body that is not a JSON object, or HTTP
    // 500.
    const std::string bad = kAuthBadResponseText;

    struct Row {
        int status;        // 0: the service's own answer
        std::string body;  // scripted body
        LoginCredentials credentials;
        std::string token;  // expected; empty when an error is expected
        std::string error;  // expected error text (when token is empty)
        const char* note;
    };
    const Row rows[] = {
        {0, "", kGood, kToken, "", "the right pair"},
        {0, "", {"1234567", "wrong", ""}, "", "Invalid CID or password.", "a wrong password: the service's reason"},
        {200, R"({"token": "abc.def"})", kGood, "abc.def", "", "no \"success\" counts as success"},
        {200, R"({"success": true})", kGood, "", bad, "success without a token"},
        {200, R"({"success": true, "token": ""})", kGood, "", bad, "an empty token"},
        {200, R"({"success": true, "token": 42})", kGood, "", bad, "a token that is not a text"},
        {200, R"({"success": true, "token": "a:b"})", kGood, "", bad, "a token that would break the login packet"},
        {200, R"({"success": "yes", "token": "abc"})", kGood, "", bad, "\"success\" that is not a boolean"},
        {200, R"({"success": false})", kGood, "", bad, "a refusal without a reason"},
        {200, R"({"success": false, "error_msg": 7})", kGood, "", bad, "a reason that is not a text"},
        {200, R"({"success": false, "error_msg": "Account\r\nsuspended"})", kGood, "", "Account  suspended",
         "line breaks of the reason become blanks"},
        {200, R"({"success": false, "error_msg": "Wrong password secret for 1234567"})", kGood, "",
         "Wrong password ******** for 1234567", "a reason that repeats the password"},
        {200, R"({"success": false, "error_msg": "Caf\u00e9 closed"})", kGood, "", "Caf\xE9 closed",
         "the reason in the program's own text"},
        // The password is taken out before the reason is trimmed or cleaned.
        {200, R"({"success": false, "error_msg": "Wrong password secret "})", {"1234567", "secret ", ""}, "",
         "Wrong password ********", "a password that ends in a blank"},
        {200, R"({"success": false, "error_msg": "Wrong password sec\tret!"})", {"1234567", "sec\tret", ""}, "",
         "Wrong password ********!", "a password with a tab"},
        {200, R"({"success": false, "error_msg": "Wrong password s\u00e9cret"})", {"1234567", "s\xE9""cret", ""},
         "", "Wrong password ********", "a password outside ASCII, as the service read it"},
        {200, "[true]", kGood, "", bad, "JSON that is not an object"},
        {200, "<html>garbage", kGood, "", bad, "not JSON"},
        {200, "", kGood, "", bad, "an empty body"},
        {500, R"({"success": true, "token": "abc"})", kGood, "", bad, "HTTP 500"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Drops the answer scripted by the row before, so a row with status 0 gets the service's
        // own answer wherever it stands in the table.
        ASSERT_TRUE(https->Reset("*"));
        if (row.status != 0) {
            ASSERT_TRUE(https->SetResponse("/api/fsd-jwt", row.status, row.body));
        }
        auto token = RequestLoginToken(row.credentials, settings);
        if (!row.token.empty()) {
            ASSERT_TRUE(token.ok()) << token.error();
            EXPECT_EQ(token.value(), row.token);
            // A row that expects a token ends here; the checks below need an error to look at.
            continue;
        }
        ASSERT_FALSE(token.ok()) << token.value();
        EXPECT_EQ(token.error(), row.error);
        // The search works only with a password that is not empty, since an empty one is found at
        // position 0 of any text. Each row here has one.
        EXPECT_EQ(token.error().find(row.credentials.password), std::string::npos);
    }
}

TEST_F(LoginTokenTest, APasswordWithANulByteIsRefusedBeforeAnythingIsSent)
{
    auto https = test::StartService("127.0.62.7", test::Tls::Yes);
    ASSERT_TRUE(https);
    // The length 7 is needed: without it the string would be built up to the NUL and hold just
    // "sec", and the refusal would not be reached.
    auto token = RequestLoginToken({"1234567", std::string("sec\0ret", 7), ""}, test::SettingsFor(*https));
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error(), "The password must not contain a NUL character.");
    // That nothing was sent can only be shown by waiting for it, so the wait is cut to 300 ms
    // instead of the usual deadline.
    EXPECT_FALSE(https->WaitForRequest("POST", "/api/fsd-jwt", 300ms));
}

// Three logins go to the same path, and the test relies on each wait returning the request that no
// earlier wait has returned. Every login is therefore followed by its own wait before the next one
// starts.
TEST_F(LoginTokenTest, SendsTheFormTheServiceExpects)
{
    auto https = test::StartService("127.0.62.2", test::Tls::Yes);
    ASSERT_TRUE(https);
    const WebServiceSettings settings = test::SettingsFor(*https);

    ASSERT_TRUE(RequestLoginToken(kGood, settings).ok());
    auto request = https->WaitForRequest("POST", "/api/fsd-jwt");
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, "REQUEST POST /api/fsd-jwt cid=1234567&password=secret");
    // The service reports a header as an event of its own, apart from the REQUEST line compared
    // above.
    EXPECT_TRUE(https->WaitForEvent([](const std::string& e) { return e == "HEADER User-Agent: PYM/1.3.0"; }));

    // A training server in any mix of case adds the sweatbox field.
    EXPECT_TRUE(RequestLoginToken({"1234567", "secret", "my-SweatBox-2"}, settings).ok());
    request = https->WaitForRequest("POST", "/api/fsd-jwt");
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, "REQUEST POST /api/fsd-jwt cid=1234567&password=secret&is_sweatbox=true");

    // The service reads UTF-8: a Windows-1252 password is converted first.
    (void)RequestLoginToken({"1234567", "s\xE9""cret", ""}, settings);
    // Byte E9 is U+00E9, which UTF-8 writes as the two bytes C3 A9, hence %C3%A9 in the form. The
    // login's result is ignored because only the text sent matters here.
    request = https->WaitForRequest("POST", "/api/fsd-jwt");
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, "REQUEST POST /api/fsd-jwt cid=1234567&password=s%C3%A9cret");
}

// Three failures in turn: a service that stays silent, a certificate that is not trusted, and a
// plain HTTP address. The first two share one opening text, while the third is refused with a text
// of its own before a request is made.
TEST_F(LoginTokenTest, NoAnswerInTimeOrOverPlainHttpGivesAReasonAndSendsNoPassword)
{
    auto https = test::StartService("127.0.62.3", test::Tls::Yes);
    ASSERT_TRUE(https);
    WebServiceSettings settings = test::SettingsFor(*https);
    // Replaces the long limit from SettingsFor, so the held request ends after half a second.
    settings.totalTimeout = 500ms;
    // The answer never comes: only the time limit ends the request.
    ASSERT_TRUE(https->Hold("/api/fsd-jwt"));
    auto token = RequestLoginToken(kGood, settings);
    ASSERT_FALSE(token.ok());
    // Searching backwards from position 0 can match only at the start, so this checks the opening
    // words and leaves the transport's own explanation after them open.
    EXPECT_EQ(token.error().rfind("Could not reach the authentication service: ", 0), 0u) << token.error();

    // Without the test authority the service's certificate is refused.
    settings = test::SettingsFor(*https);
    // The fresh settings have the long time limits again, so the missing authority file is what
    // makes this attempt fail.
    settings.caFile.clear();
    token = RequestLoginToken(kGood, settings);
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error().rfind("Could not reach the authentication service: ", 0), 0u) << token.error();

    auto http = test::StartService("127.0.62.4");
    ASSERT_TRUE(http);
    token = RequestLoginToken(kGood, test::SettingsFor(*http));
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error(), "The authentication service must be reached over HTTPS.");
    // The error text alone would not prove that the password stayed here; the service must also
    // have seen no request.
    EXPECT_FALSE(http->WaitForRequest("POST", "/api/fsd-jwt", 300ms));
}

// The number, server and hosts come from the profile file, and the password is set in memory after
// loading. GetLoginToken returns just the token text, so a failure shows up as an empty string
// plus one error line in the display.
TEST_F(LoginTokenTest, GetLoginTokenShowsTheReasonAndReturnsNothing)
{
    auto https = test::StartService("127.0.62.5", test::Tls::Yes);
    ASSERT_TRUE(https);
    // The profile names the service and its authority as a user would in PYM.ini.
    dir.Write("PYM.ini", "[TWR]\r\nCID=1234567\r\nServer=USA-EAST\r\nWebAuthHost=" + https->BaseUrl() +
                             "\r\nWebCAFile=" + https->CaFile() + "\r\n");
    PYMProfile profile;
    profile.ReadIniFile();
    ASSERT_TRUE(profile.LoadSessionProfile("TWR")) << profile.GetLastError();

    profile.SetString("Password", "secret");
    EXPECT_EQ(GetLoginToken(profile), kToken);
    EXPECT_TRUE(ErrorLines().empty());

    profile.SetString("Password", "wrong");
    EXPECT_EQ(GetLoginToken(profile), "");
    // The whole list is compared, so a reason shown twice would fail as well.
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Invalid CID or password."});
    // Reading the settings added no key to the profile.
    EXPECT_EQ(profile.StringValues().count("WebAuthHost"), 0u);
}

// Section A names some of the hosts and section B none. Reading both from one profile object shows
// that nothing from A is left over once B is loaded.
TEST_F(LoginTokenTest, SettingsNameTheHostsAndKeepDefaultsOtherwise)
{
    dir.Write("PYM.ini", "[A]\r\nWebStatusHost= https://127.0.0.1:81/ \r\nWebLocatorHost=locator.test\r\n"
                         "WebCAFile=ca.pem\r\n[B]\r\nCID=1\r\n");
    PYMProfile profile;
    profile.ReadIniFile();
    ASSERT_TRUE(profile.LoadSessionProfile("A"));
    WebServiceSettings settings = ReadWebServiceSettings(profile);
    const WebServiceSettings defaults;
    // Reading trims the blanks around the value but keeps the closing slash; WebBaseUrl is what
    // removes it.
    EXPECT_EQ(settings.statusHost, "https://127.0.0.1:81/");
    EXPECT_EQ(WebBaseUrl(settings.statusHost, "https"), "https://127.0.0.1:81");
    EXPECT_EQ(settings.locatorHost, "locator.test");
    // The name is written without a scheme, so the second argument supplies it.
    EXPECT_EQ(WebBaseUrl(settings.locatorHost, "http"), "http://locator.test");
    EXPECT_EQ(settings.authHost, defaults.authHost);
    EXPECT_EQ(settings.versionHost, defaults.versionHost);
    // A relative file name is taken from the data folder, which the fixture has pointed at dir.
    EXPECT_EQ(settings.caFile, dir.File("ca.pem"));

    ASSERT_TRUE(profile.LoadSessionProfile("B"));
    settings = ReadWebServiceSettings(profile);
    EXPECT_EQ(settings.statusHost, defaults.statusHost);
    // A missing key stays empty and is not joined to the data folder, which would otherwise give a
    // folder path as the authority file.
    EXPECT_EQ(settings.caFile, "");
}

// Unlike the login, the locator accepts plain HTTP. Any answer that is not a single host name
// gives nullopt and no reason.
TEST_F(LoginTokenTest, LocatorAnswerIsTrimmedAndMustBeAHostName)
{
    auto http = test::StartService("127.0.62.6");
    ASSERT_TRUE(http);
    const WebServiceSettings settings = test::SettingsFor(*http);
    struct Row {
        int status;
        std::string body;
        std::optional<std::string> expected;
        const char* note;
    };
    // The last row has a usable address in its body and is still refused, so the status counts
    // before the body does.
    const Row rows[] = {
        {200, "127.0.0.7", "127.0.0.7", "a plain address"},
        {200, " \t fsd.example.net\r\n", "fsd.example.net", "white space around the name"},
        {200, "", std::nullopt, "an empty answer"},
        {200, "\r\n", std::nullopt, "only a line end"},
        {200, "<html><body>Log in</body></html>", std::nullopt, "a page instead of a name"},
        {200, "a.example b.example", std::nullopt, "two names"},
        {404, "127.0.0.7", std::nullopt, "a status other than 200"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // A new script for the same path replaces the last one, so no reset is needed between
        // rows.
        ASSERT_TRUE(http->SetResponse("/", row.status, row.body));
        EXPECT_EQ(LocateServer(settings), row.expected);
    }
    ASSERT_TRUE(http->Reset("/"));
    EXPECT_EQ(LocateServer(settings), std::optional<std::string>("127.0.0.1"));
    ASSERT_TRUE(http->SetHangUp("/"));
    EXPECT_EQ(LocateServer(settings), std::nullopt);
}

}  // namespace
