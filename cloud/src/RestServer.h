#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "Accounts.h"
#include "CloudLog.h"
#include "EventStreams.h"
#include "FileStorage.h"
#include "Functions.h"
#include "Metrics.h"
#include "PushKeys.h"
#include "WriteQueue.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace twinsight::cloud {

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

  private:
    void Route();
    std::string UserOf(const httplib::Request& req) const;
    void HandleDb(const httplib::Request& req, httplib::Response& res, const std::string& method);
    void Stream(const std::string& instance, const TreePath& path, httplib::Response& res);
    void HandleAuth(const httplib::Request& req, httplib::Response& res, const std::string& call);
    void HandleStorageUrl(const httplib::Request& req, httplib::Response& res);
    void HandleStorageGet(const httplib::Request& req, httplib::Response& res);
    void HandleStoragePut(const httplib::Request& req, httplib::Response& res);
    void HandleFunction(const httplib::Request& req, httplib::Response& res);
    void HandleIdentity(const httplib::Request& req, httplib::Response& res);

    RestServices s_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
};

}  // namespace twinsight::cloud
