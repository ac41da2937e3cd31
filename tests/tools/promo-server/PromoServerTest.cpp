// promo-server's answers in each mode, as the game's client receives them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HttpTestClient.h"
#include "PromoServerProcess.h"

namespace {

// The server swaps {{BASE}} for its own address when it answers. The port is known only once a
// server runs, so the stored text can't hold the final link.
const std::string kListText = R"({"ads": [{"id": 1, "iconImageUrl": "{{BASE}}/images/icon.png"}]})";

// Starts from a default Config and sets only the list and the mode. With modeForAll left false,
// the mode shapes the list answer while a request such as /ping is still answered normally.
PromoServerProcess::Config answering(const std::string& mode, bool modeForAll = false) {
    PromoServerProcess::Config config;
    config.listText = kListText;
    config.mode = mode;
    config.modeForAll = modeForAll;
    return config;
}

// Rebuilds kListText with the running server's address in place of {{BASE}}. The rest must stay
// byte for byte the same as kListText, since the tests compare whole bodies.
std::string listAt(const PromoServerProcess& server) {
    return R"({"ads": [{"id": 1, "iconImageUrl": ")" + server.url("/images/icon.png") + R"("}]})";
}

class PromoServerTest : public ::testing::Test {
protected:
    // Sends the form-encoded POST that the server answers with the list. The tests that check
    // modes go through here, so they differ only in the server's configuration.
    HttpOutcome postList(const PromoServerProcess& server) {
        return http_.post(server.url("/Ads2/index.php"), "appId=2&platform=0&clientVersion=1");
    }

    HttpTestClient http_;
};

TEST_F(PromoServerTest, TheListComesWithItsOwnAddressFilledIn) {
    PromoServerProcess server(answering("list"));
    const HttpOutcome outcome = postList(server);
    EXPECT_EQ(outcome.code, 200);
    EXPECT_EQ(outcome.data, listAt(server));
}

// The status modes keep the list as their body, so a client has to look at the code to notice the
// failure. Each row's lambda captures nothing, which lets it convert to the plain function pointer
// in Case.
TEST_F(PromoServerTest, EachModeShapesTheListAnswer) {
    struct Case {
        const char* mode;
        long code;
        // The body expected, given the list as normally answered.
        std::string (*body)(const std::string& list);
    };
    const Case cases[] = {
        {"status=404", 404, [](const std::string& list) { return list; }},
        {"status=503", 503, [](const std::string& list) { return list; }},
        {"empty", 200, [](const std::string&) { return std::string(); }},
        {"zero-byte", 200, [](const std::string& list) { return list + '\0' + "text after the zero byte"; }},
    };
    // The mode is fixed when a server is built, so each row gets its own server, and its expected
    // body is computed from that server's address.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PromoServerProcess server(answering(c.mode));
        const HttpOutcome outcome = postList(server);
        EXPECT_EQ(outcome.code, c.code);
        // Both sides are compared as std::string, which counts bytes, so the text after the zero
        // byte is compared too. A C string comparison would stop at the zero.
        EXPECT_EQ(outcome.data, c.body(listAt(server)));
    }
}

// The body must be non-empty to differ from the "empty" mode. accept() reports a parse failure as
// false instead of throwing.
TEST_F(PromoServerTest, NotJsonModeAnswersTextThatDoesNotParse) {
    PromoServerProcess server(answering("not-json"));
    const HttpOutcome outcome = postList(server);
    EXPECT_EQ(outcome.code, 200);
    EXPECT_FALSE(outcome.data.empty());
    EXPECT_FALSE(nlohmann::json::accept(outcome.data));
}

// Asks for /ping, which isn't the list, from two servers with the same mode. The one limited to
// the list answers 200, and the one with modeForAll answers 500.
TEST_F(PromoServerTest, ScopeDecidesWhetherOtherRequestsFollowTheMode) {
    PromoServerProcess listOnly(answering("status=500"));
    EXPECT_EQ(http_.get(listOnly.url("/ping")).code, 200);
    PromoServerProcess everything(answering("status=500", true));
    EXPECT_EQ(http_.get(everything.url("/ping")).code, 500);
}

TEST_F(PromoServerTest, ImagesComeOnlyFromInsideTheirFolder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-images-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own buffer,
    // and the path is taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    std::filesystem::create_directory(root / "images");
    std::ofstream(root / "images" / "icon.png", std::ios::binary) << "icon bytes";
    // This file lies one level above imageDir. %2e%2e%2f decodes to "../", so the third row names
    // a file that really exists, and its 404 can't come from the file being absent.
    std::ofstream(root / "secret.txt", std::ios::binary) << "outside the folder";
    PromoServerProcess::Config config;
    config.imageDir = (root / "images").string();
    PromoServerProcess server(config);

    struct Case {
        const char* path;
        long code;
        const char* body;
    };
    const Case cases[] = {
        {"/images/icon.png", 200, "icon bytes"},
        {"/images/missing.png", 404, ""},
        {"/images/%2e%2e%2fsecret.txt", 404, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpOutcome outcome = http_.get(server.url(c.path));
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.data, c.body);
    }
    std::filesystem::remove_all(root);
}

TEST_F(PromoServerTest, EveryRequestIsRecordedInOrder) {
    PromoServerProcess server(answering("list"));
    postList(server);
    http_.get(server.url("/click?id=1&kind=icon"));
    http_.post(server.url("/elsewhere"), "x=1");

    const auto requests = server.requests();
    // An assertion, because the lines below index up to requests[2], which must exist.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/Ads2/index.php");
    EXPECT_EQ(requests[0]["body"], "appId=2&platform=0&clientVersion=1");
    EXPECT_EQ(requests[1]["method"], "GET");
    // The target "/click?id=1&kind=icon" is recorded in two parts, split at the question mark,
    // with the mark in neither.
    EXPECT_EQ(requests[1]["path"], "/click");
    EXPECT_EQ(requests[1]["query"], "id=1&kind=icon");
    EXPECT_EQ(requests[1]["body"], "");
    EXPECT_EQ(requests[2]["path"], "/elsewhere");
    EXPECT_EQ(requests[2]["body"], "x=1");
    EXPECT_TRUE(requests[2]["headers"].contains("Host"));
    // REMOTE_ADDR is a CGI variable name, not a header that the client sent, so it must not show
    // up among the recorded headers.
    EXPECT_FALSE(requests[2]["headers"].contains("REMOTE_ADDR"));
}

// A second server on a port that one serves is refused (not a second listener on it), in one line.
TEST_F(PromoServerTest, APortInUseIsRefusedWithOneLine) {
    PromoServerProcess first(answering("list"));
    const std::string list = std::filesystem::temp_directory_path() / "promo-port-in-use.json";
    std::ofstream(list) << kListText;
    const std::string port = std::to_string(first.port());
    // The bound only ends a second server that wrongly took the port.
    const std::string command = "timeout 10 " PROMO_SERVER_PATH " --list " + list + " --port " + port + " 2>&1 >/dev/null";
    // The shell applies redirections from left to right: stderr goes to the pipe first, then
    // stdout alone goes to /dev/null. The text read here is therefore just the error output.
    FILE* second = popen(command.c_str(), "r");
    ASSERT_NE(second, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, second)) output += buffer;
    // pclose returns a wait status, not an exit code, hence WIFEXITED before WEXITSTATUS. If the
    // time bound ran out, timeout would exit with 124, so the expected 1 also shows that the
    // server ended by itself.
    const int status = pclose(second);
    std::filesystem::remove(list);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(output, "promo-server: cannot listen on 127.0.0.1:" + port + ": the port is in use\n");
    // The first server must still answer after the second one's failed attempt.
    EXPECT_EQ(postList(first).code, 200);
}

}  // namespace
