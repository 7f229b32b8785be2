// The /metrics page: counts by route shape and status, latency and commit
// histograms, the open streams and writer queue, and never a user id or token.
#include <regex>

#include "CloudTestSupport.h"
#include "Metrics.h"

namespace twinsight::cloud::testing {
namespace {

class MetricsTest : public CloudTest {
  protected:
    // The value of the sample line that starts with `series`, or -1.
    double Sample(const std::string& page, const std::string& series) {
        size_t at = page.find("\n" + series + " ");
        if (at == std::string::npos) return -1;
        return std::stod(page.substr(at + series.size() + 2));
    }
};

TEST_F(MetricsTest, CountsRequestsByRouteShapeAndNeverNamesUsers) {
    Account me = SignUp("me@example.com");
    std::string base = "/db/users/users/" + me.uid;
    for (int i = 0; i < 3; ++i) Send("PUT", base + "/coins.json", std::to_string(i), me.token);
    Send("GET", "/db/config/config.json", "", me.token);
    Send("GET", base + ".json");  // no token: 401
    StreamReader reader(server_->Port(), base + ".json", me.token);
    ASSERT_TRUE(reader.WaitFor("event: put"));

    Reply page = Send("GET", "/metrics");
    ASSERT_EQ(page.status, 200);
    const std::string& text = page.body;
    EXPECT_EQ(
        Sample(text,
               R"(twinsight_http_requests_total{method="PUT",route="/db/users",status="200"})"),
        3)
        << text;
    EXPECT_EQ(
        Sample(text,
               R"(twinsight_http_requests_total{method="GET",route="/db/users",status="401"})"),
        1);
    EXPECT_EQ(
        Sample(text,
               R"(twinsight_http_requests_total{method="POST",route="/auth/signUp",status="200"})"),
        1);
    EXPECT_EQ(
        Sample(text,
               R"(twinsight_http_request_duration_seconds_count{method="PUT",route="/db/users"})"),
        3);
    EXPECT_EQ(
        Sample(
            text,
            R"(twinsight_http_request_duration_seconds_bucket{method="PUT",route="/db/users",le="+Inf"})"),
        3);
    EXPECT_GE(Sample(text, "twinsight_store_commit_duration_seconds_count"), 4);
    EXPECT_EQ(Sample(text, "twinsight_event_streams_open"), 1);
    EXPECT_EQ(Sample(text, "twinsight_store_writer_queue_depth"), 0);
    EXPECT_EQ(text.find(me.uid), std::string::npos);
    EXPECT_EQ(text.find(me.token), std::string::npos);
    // Every line is a comment or "name{labels} value" of the text format.
    std::regex sample(R"(^[a-z_]+(\{[a-z_]+="[^"\n]*"(,[a-z_]+="[^"\n]*")*\})? [0-9.e+-]+$)");
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.rfind("# ", 0) == 0) continue;
        EXPECT_TRUE(std::regex_match(line, sample)) << line;
    }
}

TEST_F(MetricsTest, OddPathsAndMethodsBecomeOther) {
    struct Case {
        const char* path;
        const char* route;
    };
    for (const Case& c : std::vector<Case>{{"/db/users/users/abc.json", "/db/users"},
                                           {"/db/secret/x.json", "/db/other"},
                                           {"/auth/signUp", "/auth/signUp"},
                                           {"/auth/x<script>", "/auth/other"},
                                           {"/functions/getServerTime", "/functions/getServerTime"},
                                           {"/functions/uid123", "/functions/other"},
                                           {"/storage/o/users_images/custom/u.jpg", "/storage/o"},
                                           {"/users/abc", "other"}})
        EXPECT_EQ(Metrics::RouteOf(c.path), c.route) << c.path;
    Metrics metrics;
    metrics.CountRequest("BREW\"}", "/probe", 400, 0.001);
    EXPECT_NE(metrics.Render().find(R"({method="other",route="/probe",status="400"} 1)"),
              std::string::npos);
}

}  // namespace
}  // namespace twinsight::cloud::testing
