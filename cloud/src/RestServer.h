#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Accounts.h"
#include "CloudLog.h"
#include "Console.h"
#include "EventStreams.h"
#include "FileStorage.h"
#include "Functions.h"
#include "Metrics.h"
#include "PushKeys.h"
#include "WriteQueue.h"

namespace httplib {
class Server;
class ContentReader;
struct Request;
struct Response;
}  // namespace httplib

namespace twinsight::cloud {

class AsyncHttpServer;
class StoreReadiness;

// Everything the HTTP routes reach.
struct RestServices {
    const CloudServerOptions* options = nullptr;
    TreeStore* store = nullptr;
    WriteQueue* writes = nullptr;
    EventStreams* streams = nullptr;
    Accounts* accounts = nullptr;
    FileStorage* storage = nullptr;
    Functions* functions = nullptr;
    PushKeys* pushKeys = nullptr;
    CloudLog* log = nullptr;
    Metrics* metrics = nullptr;
    Console* console = nullptr;
    StoreReadiness* readiness = nullptr;
};

// The HTTP face of the cloud: routes every request of the protocol to its
// service, checks the token and the access rules first, answers errors as
// {"error": ...} and logs one line per request (method, path, status, time;
// tokens only ever travel in headers, so the line holds none).
class RestServer {
  public:
    explicit RestServer(RestServices services);
    ~RestServer();

    bool Start(const std::string& host, int port, std::string* error);
    int Port() const { return port_; }
    void Stop();
    // See AsyncHttpServer::AnswerInProcess; "" before Start.
    std::string AnswerInProcess(const std::string& bytes, const std::string& remoteIp);

  private:
    // The most leaves a database read answered on an event loop holds (a
    // player's whole profile is far fewer); a larger node is read on a
    // handler thread.
    static constexpr size_t kLoopReadLeaves = 2000;
    // Where a database request points, and who asks.
    struct DbTarget {
        std::string instance;
        TreePath path;
        std::string uid;
    };

    void Route();
    // The bearer token of a request ("" when none), and the user it signs in.
    static std::string TokenOf(const httplib::Request& req);
    // Throws SignInUnchecked (answered 503) when the store cannot be asked.
    std::string UserOf(const httplib::Request& req) const;
    // Reads the whole body (at most limit bytes) into *body; false once it has answered an error.
    bool ReadBody(const httplib::Request& req, httplib::Response& res,
                  const httplib::ContentReader& content, size_t limit, std::string* body);
    // The target of /db/<instance>/<path>.json; nullopt once it has answered an error.
    std::optional<DbTarget> DbTargetOf(const httplib::Request& req, httplib::Response& res) const;
    // A write body with only legal keys (PATCH member names are paths, checked by DbUpdate).
    std::optional<nlohmann::json> DbValueOf(httplib::Response& res, const std::string& body,
                                            bool membersArePaths);
    void DbRead(const httplib::Request& req, httplib::Response& res, const DbTarget& target);
    void DbSet(httplib::Response& res, const DbTarget& target, const std::string& body);
    void DbUpdate(httplib::Response& res, const DbTarget& target, const std::string& body);
    void DbPush(httplib::Response& res, const DbTarget& target, const std::string& body);
    void DbDelete(httplib::Response& res, const DbTarget& target);
    // Checks the access rules and applies one write; answers echo once it is on disk.
    void CommitDbWrite(httplib::Response& res, const std::string& uid, TreeWrite write, bool isPush,
                       nlohmann::json echo);
    // `token` (when not empty) is the one the stream was opened with; the stream
    // ends once it no longer signs anybody in. `transform` (optional) rewrites
    // each batch of event text before it is sent.
    void Stream(const std::string& instance, const TreePath& path, const std::string& token,
                httplib::Response& res,
                std::function<std::string(const std::string&)> transform = nullptr);
    AuthAnswer SignInWithCredential(const std::string& address, const nlohmann::json& body);
    void HandleAuth(const httplib::Request& req, httplib::Response& res, const std::string& call,
                    const std::string& body);
    void HandleStorageUrl(const httplib::Request& req, httplib::Response& res);
    void HandleStorageGet(const httplib::Request& req, httplib::Response& res);
    void HandleStoragePut(const httplib::Request& req, httplib::Response& res,
                          const std::string& body);
    void HandleFunction(const httplib::Request& req, httplib::Response& res,
                        const std::string& body);
    void HandleIdentity(const httplib::Request& req, httplib::Response& res);

    RestServices s_;
    std::unique_ptr<AsyncHttpServer> server_;
    int port_ = 0;
};

}  // namespace twinsight::cloud
