/*
 * Exercises file storage and cloud functions against a running cloud from CloudFixture. Every
 * request is asynchronous: a callback copies its answer into locals, and RunUntil waits until the
 * optional result is filled. The locals captured by reference must therefore live until the answer
 * is in. Refusals are told apart by their code, which is an HTTP status if the server refused and
 * kCodeInvalid for a name the client does not accept.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/services/HttpClient.h"
#include "support/CloudFixture.h"

namespace twinsight {
namespace {

using nlohmann::json;
using testing::CloudFixture;

class StorageAndFunctions : public ::testing::Test {
  protected:
    // A fatal failure here skips the test body, so no test runs against a cloud that failed to
    // start.
    void SetUp() override { ASSERT_TRUE(cloud.Ok()) << cloud.Error(); }
    CloudFixture cloud;
    // Has to follow cloud, from which it is initialized. It is also released first, while the
    // cloud still exists.
    std::shared_ptr<HttpStorage> storage = cloud.Storage();
};

std::string Fetch(const std::string& url) {
    std::optional<HttpResponse> got;
    HttpClient::Shared().Get(url, [&](HttpResponse r) { got = std::move(r); });
    EXPECT_TRUE(CloudFixture::RunUntil([&] { return got.has_value(); }));
    // An error status gives an empty string, so a comparison with the expected content fails
    // without a separate check.
    return got && got->Ok() ? got->body : std::string();
}

TEST_F(StorageAndFunctions, DownloadAddressAndBytesOfASeededFile) {
    std::optional<CloudResult> result;
    std::string url;
    storage->GetReference("levels/hello.txt")
        .GetDownloadUrl([&](const CloudResult& r, const std::string& u) {
            result = r;
            url = u;
        });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->Succeeded()) << result->Describe();
    // The address must point at this cloud. Fetch then opens it with the plain HTTP client, so it
    // has to work outside the storage client too.
    EXPECT_EQ(url.rfind(cloud.BaseUrl(), 0), 0u) << url;
    EXPECT_EQ(Fetch(url), "hello from storage\n");

    std::optional<CloudResult> bytesResult;
    std::string bytes;
    // Reaches the same file through Child, which must lead to the same place as the full path. The
    // limit of 1024 is well above the 19 bytes of the file.
    storage->GetReference("levels")
        .Child("hello.txt")
        .GetBytes(1024, [&](const CloudResult& r, const std::string& b) {
            bytesResult = r;
            bytes = b;
        });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return bytesResult.has_value(); }));
    EXPECT_EQ(bytes, "hello from storage\n");

    // A limit below the size refuses the file.
    std::optional<CloudResult> tooBig;
    // 4 is less than 19, and the call has to fail instead of returning the first 4 bytes.
    storage->GetReference("levels/hello.txt")
        .GetBytes(4, [&](const CloudResult& r, const std::string&) { tooBig = r; });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return tooBig.has_value(); }));
    EXPECT_TRUE(tooBig->IsFaulted());
}

TEST_F(StorageAndFunctions, MissingFileIs404) {
    std::optional<CloudResult> result;
    storage->GetReference("levels/none.zip")
        .GetDownloadUrl([&](const CloudResult& r, const std::string&) { result = r; });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->code, 404);
}

TEST_F(StorageAndFunctions, OnlyTheOwnAvatarMayBeUploaded) {
    // The literal is split because a hex escape takes in all hex digits that follow: the "a" of
    // "avatar" would otherwise become part of the last byte.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "avatar-bytes";
    struct Case {
        std::string path;
        std::string bytes;
        int code;  // 0: success
    };
    // The rows differ in one respect at a time: another user's picture, a path outside the
    // avatars, and the own picture at 3 MiB. The oversized upload comes last and has the same path
    // as the successful one, so the download below also proves that it overwrote nothing.
    const Case cases[] = {
        {"users_images/custom/" + cloud.UserId() + ".jpg", jpeg, 0},
        {"users_images/custom/someone-else.jpg", jpeg, 403},
        {"levels/hello.txt", jpeg, 403},
        {"users_images/custom/" + cloud.UserId() + ".jpg", std::string(3u << 20, '\xFF'), 413},
    };
    for (const auto& c : cases) {
        std::optional<CloudResult> result;
        storage->GetReference(c.path).PutBytes(c.bytes, [&](const CloudResult& r) { result = r; });
        // A longer limit than usual, as one of the bodies is several megabytes long.
        ASSERT_TRUE(CloudFixture::RunUntil([&] { return result.has_value(); }, 20.0)) << c.path;
        EXPECT_EQ(result->code, c.code) << c.path << ": " << result->Describe();
    }
    // The uploaded avatar is what a download gives back; the seeded file is unchanged.
    std::optional<CloudResult> got;
    std::string bytes;
    storage->GetReference("users_images/custom/" + cloud.UserId() + ".jpg")
        .GetBytes(1 << 20, [&](const CloudResult& r, const std::string& b) {
            got = r;
            bytes = b;
        });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return got.has_value(); }));
    // The avatar is 16 bytes long, 4 plus 12, so the 1 MiB limit of the download plays no part.
    EXPECT_EQ(bytes, jpeg);
}

TEST_F(StorageAndFunctions, ServerTimeIsUtcSeconds) {
    std::optional<CloudResult> result;
    json value;
    cloud.Functions()->Call("getServerTime", nullptr, [&](const CloudResult& r, const json& v) {
        result = r;
        value = v;
    });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->Succeeded()) << result->Describe();
    ASSERT_TRUE(value.is_number_integer()) << value.dump();
    // A minute of tolerance covers slow runs and still rules out a time in milliseconds or in a
    // local time zone.
    EXPECT_NEAR(static_cast<double>(value.get<int64_t>()), SystemClock().UnixSeconds(), 60.0);
}

TEST_F(StorageAndFunctions, CheckTournamentPlacesThePlayer) {
    std::optional<CloudResult> result;
    json value;
    // The function expects the player nested under "user", with the id of the account that is
    // signed in.
    json user = {{"uuid", cloud.UserId()},
                 {"range", 0},
                 {"name", "Tess"},
                 {"img", "users_images/default*cat.jpg"}};
    cloud.Functions()->Call("checkTournament", {{"user", user}},
                            [&](const CloudResult& r, const json& v) {
                                result = r;
                                value = v;
                            });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->Succeeded()) << result->Describe() << " " << value.dump();
    ASSERT_TRUE(value.is_string());
    // Just the start of the answer is fixed. What follows "0*" is not checked here.
    EXPECT_EQ(value.get<std::string>().rfind("0*", 0), 0u) << value;
}

TEST_F(StorageAndFunctions, BadFunctionCalls) {
    struct Case {
        const char* name;
        int code;
    };
    // An unknown but well-formed name is left to the server, which answers 404. A name with path
    // parts could reach another endpoint, so it is refused like an empty one.
    const Case cases[] = {{"noSuchFunction", 404},
                          {"../auth/delete", CloudResult::kCodeInvalid},
                          {"", CloudResult::kCodeInvalid}};
    for (const auto& c : cases) {
        std::optional<CloudResult> result;
        cloud.Functions()->Call(c.name, nullptr, [&](const CloudResult& r, const json& v) {
            result = r;
            // A failed call must hand over null, so a caller cannot take an error body for a
            // result.
            EXPECT_TRUE(v.is_null());
        });
        ASSERT_TRUE(CloudFixture::RunUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->code, c.code) << c.name << ": " << result->Describe();
    }
}

}  // namespace
}  // namespace twinsight
