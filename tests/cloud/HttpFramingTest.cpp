// HTTP/1.1 message framing by the letter, over raw sockets: each malformed
// request gets the answer HTTP gives it, and where the end of the request is
// no longer certain the connection closes with nothing after that answer
// (no request hidden in the same bytes is run). Good requests keep their
// answers.
#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

class HttpFramingTest : public CloudTest {};

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// How many answers `answer` holds: status lines, "HTTP/1.1 " and three digits.
size_t Answers(const std::string& answer) {
    size_t count = 0;
    for (size_t at = answer.find("HTTP/1.1 "); at != std::string::npos;
         at = answer.find("HTTP/1.1 ", at + 1))
        if (at + 12 < answer.size() && std::isdigit(static_cast<unsigned char>(answer[at + 9])) &&
            std::isdigit(static_cast<unsigned char>(answer[at + 11])) && answer[at + 12] == ' ')
            ++count;
    return count;
}

TEST_F(HttpFramingTest, MalformedRequestsAreRefusedAndTheirConnectionsClosed) {
    const std::string host = "Host: 127.0.0.1\r\n";
    const std::string put = "PUT /db/users/users/u/n.json HTTP/1.1\r\n" + host;
    const std::string post = "POST /db/users/users/u.json HTTP/1.1\r\n" + host;
    // Would be answered if anything after the bad request were taken as a request.
    const std::string hidden = "GET /db/hidden.json HTTP/1.1\r\n" + host + "\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"both lengths",
         post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + hidden, 400},
        {"both lengths, length first",
         post + "Transfer-Encoding: chunked\r\nContent-Length: 60\r\n\r\n0\r\n\r\n" + hidden, 400},
        {"space before the colon", "GET /probe HTTP/1.1\r\nHost : x\r\n\r\n" + hidden, 400},
        {"no colon", "GET /probe HTTP/1.1\r\n" + host + "NoColonHere\r\n\r\n" + hidden, 400},
        {"no Host on 1.1", "GET /probe HTTP/1.1\r\n\r\n" + hidden, 400},
        {"two Hosts", "GET /probe HTTP/1.1\r\n" + host + host + "\r\n" + hidden, 400},
        {"folded header", "GET /probe HTTP/1.1\r\n" + host + "X-A: 1\r\n  2\r\n\r\n" + hidden, 400},
        {"target too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n" + host + "\r\n",
         414},
        {"header section too large",
         "GET /probe HTTP/1.1\r\n" + host +
             Repeat("X-Long: " + std::string(4000, 'b') + "\r\n", 20) + "\r\n",
         431},
        {"header line too long",
         "GET /probe HTTP/1.1\r\n" + host + "X-Long: " + std::string(9000, 'b') + "\r\n\r\n", 431},
        {"bare LF", "GET /probe HTTP/1.1\nHost: x\n\n" + hidden, 400},
        {"bare CR", "GET /probe HTTP/1.1\r\nHost: x\rX-A: 1\r\n\r\n" + hidden, 400},
        {"binary junk", std::string("\x00\x01\x02\xff\xfe junk\r\n\r\n", 14) + hidden, 400},
        {"TLS hello",
         std::string("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11) + std::string(32, '\x5a'),
         400},
        {"unknown version", "GET /probe HTTP/3.0\r\n" + host + "\r\n" + hidden, 505},
        {"chunk longer than declared",
         put + "Transfer-Encoding: chunked\r\n\r\n3\r\nabcdef\r\n0\r\n\r\n" + hidden, 400},
        {"chunk size not hexadecimal", put + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + hidden,
         400},
        {"chunk-size overflow",
         put + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffffffffffff\r\nx\r\n0\r\n\r\n" +
             hidden,
         400},
        {"xchunked", post + "Transfer-Encoding: xchunked\r\n\r\n0\r\n\r\n" + hidden, 400},
        {"chunked then another coding",
         post + "Transfer-Encoding: chunked, gzip\r\n\r\n0\r\n\r\n" + hidden, 400},
        {"a coding before chunked",
         post + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" + hidden, 501},
        {"chunked on HTTP/1.0",
         "POST /db/users/users/u.json HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
             hidden,
         400},
        {"negative length", put + "Content-Length: -5\r\n\r\n" + hidden, 400},
        {"length not a number", put + "Content-Length: 5x\r\n\r\n12345" + hidden, 400},
        {"conflicting lengths", put + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n12" + hidden,
         400},
        {"too large, told by the head", put + "Content-Length: 99999999\r\n\r\n" + hidden, 413},
    };
    for (const auto& c : cases) {
        bool closed = false;
        std::string answer = RawExchange(server_->Port(), c.bytes, &closed);
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u)
            << c.name << ": " << answer;
        EXPECT_EQ(Answers(answer), 1u) << c.name << ": " << answer;
        EXPECT_TRUE(closed) << c.name << ": the connection stayed open";
        EXPECT_EQ(answer.find("hidden"), std::string::npos) << c.name << ": " << answer;
    }
    // Garbage in the middle of a pipeline: what came before is answered,
    // nothing after it.
    bool closed = false;
    std::string answer = RawExchange(
        server_->Port(),
        "GET /probe HTTP/1.1\r\n" + host + "\r\n" + std::string("\x01garbage\r\n\r\n") + hidden,
        &closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer;
    EXPECT_NE(answer.find("HTTP/1.1 400 ", 1), std::string::npos) << answer;
    EXPECT_EQ(Answers(answer), 2u) << answer;
    EXPECT_EQ(answer.find("hidden"), std::string::npos) << answer;
    EXPECT_TRUE(closed);
}

TEST_F(HttpFramingTest, WellFormedRequestsKeepTheirAnswers) {
    Account me = SignUp("framing@example.com");
    const std::string auth = "Authorization: Bearer " + me.token + "\r\n";
    const std::string put =
        "PUT /db/users/users/" + me.uid + "/n.json HTTP/1.1\r\nHost: x\r\n" + auth;
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"empty lines before the request", "\r\n\r\nGET /probe HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"a chunked body", put + "Transfer-Encoding: chunked\r\n\r\n1\r\n7\r\n0\r\n\r\n", 200},
        {"a chunk extension", put + "Transfer-Encoding: chunked\r\n\r\n1;x=y\r\n8\r\n0\r\n\r\n",
         200},
        {"a trailer", put + "Transfer-Encoding: chunked\r\n\r\n1\r\n8\r\n0\r\nX-Sum: 1\r\n\r\n",
         200},
        {"a length", put + "Content-Length: 1\r\n\r\n9", 200},
        {"tabs and obs-text in a value",
         "GET /probe HTTP/1.1\r\nHost: x\r\nX-A:\tcaf\xc3\xa9\t\r\n\r\n", 200},
    };
    for (const auto& c : cases) {
        std::string answer = RawExchange(server_->Port(), c.bytes +
                                                              "GET /ip HTTP/1.1\r\nHost: x\r\n"
                                                              "Connection: close\r\n\r\n");
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u)
            << c.name << ": " << answer;
        // The connection goes on to the next request.
        EXPECT_EQ(Answers(answer), 2u) << c.name << ": " << answer;
    }
    EXPECT_EQ(Send("GET", "/db/users/users/" + me.uid + "/n.json", "", me.token).json, 9);
    // HTTP/1.0 needs no Host (and ends its connection after the answer).
    std::string old = RawExchange(server_->Port(), "GET /probe HTTP/1.0\r\n\r\n");
    EXPECT_EQ(old.rfind("HTTP/1.1 200 ", 0), 0u) << old;
}

TEST_F(HttpFramingTest, TenThousandPipelinedRequestsAreAnsweredInOrder) {
    constexpr int kRequests = 10000;
    std::string requests;
    for (int i = 0; i < kRequests; ++i)
        requests += "GET /db/n" + std::to_string(i) + ".json HTTP/1.1\r\nHost: x\r\n\r\n";
    requests += "GET /ip HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    std::string answer = RawExchange(server_->Port(), requests, nullptr, 60);
    size_t at = 0;
    for (int i = 0; i < kRequests; ++i) {
        size_t next = answer.find("unknown database \\\"n" + std::to_string(i) + "\\\"", at);
        ASSERT_NE(next, std::string::npos) << "answer " << i << " missing or out of order";
        at = next;
    }
    EXPECT_EQ(Answers(answer), static_cast<size_t>(kRequests + 1));
}

}  // namespace
}  // namespace twinsight::cloud::testing
