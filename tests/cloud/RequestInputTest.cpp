// Input an outside client can send to the cloud's HTTP face: framing,
// encodings, nesting and content types. Each case once brought the server
// down, answered 500 or accepted a body it should have refused.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

class RequestInputTest : public CloudTest {
  protected:
    static constexpr const char* kOperatorKey = "operator-key-of-the-test";
    void Configure(CloudServerOptions& options) override { options.operatorKey = kOperatorKey; }
    void SetUp() override {
        CloudTest::SetUp();
        me_ = SignUp("me@example.com");
        base_ = "/db/users/users/" + me_.uid;
        ASSERT_EQ(Send("PUT", base_ + ".json", R"({"coins":5})", me_.token).status, 200);
    }
    nlohmann::json Stored() { return Send("GET", base_ + ".json", "", me_.token).json; }

    std::string Raw(const std::string& bytes, const std::string& later = "") {
        return RawExchange(server_->Port(), bytes, nullptr, 5, later);
    }
    std::string Head(const std::string& path, const std::string& extra) {
        return "PUT " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
               me_.token + "\r\nContent-Type: application/json\r\n" + extra + "\r\n";
    }

    Account me_;
    std::string base_;
};

TEST_F(RequestInputTest, DeepValuesAreRefusedBeforeAnyWork) {
    auto nested = [](int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
    // Once a stack overflow of the whole server, from one signed-in player.
    Reply deep = Send("PUT", base_ + "/deep.json", nested(50000), me_.token);
    EXPECT_EQ(deep.status, 400) << deep.body;
    EXPECT_TRUE(deep.json.is_object() && deep.json["error"].is_string()) << deep.body;
    EXPECT_EQ(Send("PUT", base_ + "/deep.json", nested(33), me_.token).status, 400);
    EXPECT_EQ(Send("PATCH", base_ + ".json", R"({"a/b":)" + nested(33) + "}", me_.token).status,
              400);
    EXPECT_EQ(Send("POST", base_ + "/log.json", nested(33), me_.token).status, 400);
    EXPECT_EQ(Send("POST", "/push/news", R"({"link":"x","more":)" + nested(33) + "}", kOperatorKey)
                  .status,
              400);
    // Brackets inside strings are text, not nesting.
    EXPECT_EQ(
        Send("PUT", base_ + "/text.json", "\"" + std::string(100, '[') + "\"", me_.token).status,
        200);
    // The deepest value a client may write is stored and read back whole.
    ASSERT_EQ(Send("PUT", base_ + "/deep.json", nested(32), me_.token).status, 200);
    nlohmann::json back = Send("GET", base_ + "/deep.json", "", me_.token).json;
    int depth = 0;
    for (const nlohmann::json* node = &back; node->is_array(); node = &(*node)[0]) ++depth;
    EXPECT_EQ(depth, 32);
}

TEST_F(RequestInputTest, MalformedUtf8InPathsAndKeysIsACleanRefusal) {
    struct Case {
        std::string method, path;
        bool signedIn;
    };
    std::vector<Case> cases = {
        {"GET", "/db/%ff.json", false},
        {"GET", "/db/users/%c3%28.json", false},
        {"GET", "/storage/o/%ff", false},
        {"GET", "/storage/url/%ff", true},
        {"PUT", base_ + "/%ff.json", true},
        {"PUT", base_ + "/ok/%ed%a0%80.json", true},  // a surrogate
        {"PATCH", base_ + ".json", true},
    };
    for (const auto& c : cases) {
        // PATCH names its paths in the body: a key there written with raw bytes.
        std::string body = c.method == "PATCH" ? std::string("{\"a/\xff\":1}") : "1";
        Reply r = Send(c.method, c.path, body, c.signedIn ? me_.token : "");
        EXPECT_EQ(r.status, 400) << c.method << " " << c.path << ": " << r.body;
        EXPECT_TRUE(r.json.is_object() && r.json["error"].is_string()) << c.path << ": " << r.body;
    }
    EXPECT_EQ(Stored(), nlohmann::json({{"coins", 5}}));
}

TEST_F(RequestInputTest, TheWholeBodyIsOneJsonValue) {
    std::vector<std::string> bodies = {std::string("null\0garbage", 12), std::string("1\0", 2),
                                       "null x", "{\"a\":1} {\"b\":2}", std::string("\0", 1)};
    for (const auto& body : bodies) {
        EXPECT_EQ(Send("PUT", base_ + ".json", body, me_.token).status, 400) << body;
        EXPECT_EQ(Send("PATCH", base_ + ".json", body, me_.token).status, 400) << body;
        EXPECT_EQ(Send("POST", "/auth/signInWithPassword", body).status, 400) << body;
    }
    // A push message after its NUL is no message: nothing goes out.
    for (const auto& body :
         {std::string("{\"link\":\"x\"}\0garbage", 20), std::string("{\"link\":\"x\"} {}"),
          std::string("{\"link\":\"\xff\"}")}) {
        Reply push = Send("POST", "/push/news", body, kOperatorKey);
        EXPECT_EQ(push.status, 400) << body << ": " << push.body;
    }
    EXPECT_EQ(Send("POST", "/push/news", R"({"link":"x"})", kOperatorKey).status, 200);
    EXPECT_EQ(Stored(), nlohmann::json({{"coins", 5}}));
}

TEST_F(RequestInputTest, ConflictingContentLengthsAreRefused) {
    // Whoever reads the longer length takes the DELETE for body; the shorter
    // one would leave it on the connection as a request of its own.
    std::string hidden = "DELETE " + base_ + ".json HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                         me_.token + "\r\n\r\n";
    std::string lengths =
        "Content-Length: 0\r\nContent-Length: " + std::to_string(hidden.size()) + "\r\n";
    for (bool together : {true, false}) {
        std::string head = Head(base_ + "/n.json", lengths);
        std::string answer = together ? Raw(head + hidden) : Raw(head, hidden);
        EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
        EXPECT_NE(answer.find("conflicting Content-Length"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << "a second answer: " << answer;
        EXPECT_EQ(Stored(), nlohmann::json({{"coins", 5}}));
    }
    // The same length twice is no ambiguity.
    std::string answer = Raw(Head(base_ + "/n.json",
                                  "Content-Length: 1\r\nContent-Length: 1\r\n"
                                  "Connection: close\r\n") +
                             "7");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
}

TEST_F(RequestInputTest, JsonIsReadWhateverTheContentTypeSays) {
    // curl -d sends a form content type; the body is still the JSON value, up to the usual limit.
    std::string name(20000, 'x');
    std::string body = nlohmann::json({{"name", name}, {"q", "a=b&c=d"}}).dump();
    httplib::Headers auth = {{"Authorization", "Bearer " + me_.token}};
    httplib::Client client("127.0.0.1", server_->Port());
    auto put = client.Put(base_ + "/form.json", auth, body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200) << put->body;
    EXPECT_EQ(Send("GET", base_ + "/form/name.json", "", me_.token).json, name);
    // So does the console's editor, for a config value as large.
    std::string error;
    auto console = server_->IssueOperatorToken(&error);
    ASSERT_TRUE(console) << error;
    auto edit = client.Put("/console/api/tree?db=config&path=config/motd",
                           {{"Authorization", "Bearer " + *console}}, nlohmann::json(name).dump(),
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->status, 200) << edit->body;
    EXPECT_TRUE(Send("GET", "/db/config/config/motd.json", "", me_.token).json == name)
        << "the value came back whole";
    auto plain = client.Post(base_ + "/log.json", auth, "5", "text/plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200) << plain->body;
    // A body in parts is no JSON value: a clear refusal, not an internal error.
    auto parts = client.Put(base_ + "/form.json", auth, "--b\r\n\r\n1\r\n--b--\r\n",
                            "multipart/form-data; boundary=b");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->status, 415) << parts->body;
    EXPECT_NE(parts->body.find("error"), std::string::npos);
}

TEST_F(RequestInputTest, HeadIsAnsweredLikeGetWithoutTheBody) {
    httplib::Client client("127.0.0.1", server_->Port());
    auto head = client.Head(base_ + "/coins.json", {{"Authorization", "Bearer " + me_.token}});
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->get_header_value("Content-Type"), "application/json");
    // The rules hold for it as for GET.
    auto other = client.Head("/db/users/users/someone-else.json");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 401);
}

}  // namespace
}  // namespace twinsight::cloud::testing
