#pragma once

#include <cstddef>
#include <string>

namespace twinsight::cloud {

// Where one HTTP/1.1 request ends in the bytes a connection has received,
// checked by the letter of HTTP/1.1 message framing before any of it reaches
// the HTTP library: the request line, each header line, the body's length
// (Content-Length or chunked, never both and never a guess) and each chunk.
// A request that breaks a rule is refused with the status HTTP gives it, and
// the connection then ends, since where the next request would begin is no
// longer certain. Bytes still arriving are checked as far as they go, so
// binary junk or a TLS hello is refused at once rather than waited on.
class RequestFraming {
  public:
    enum class Outcome {
        Complete,    // bytes [start, length) are one request
        Incomplete,  // more bytes are needed
        Refused,     // answer `status` with `message`, then close
    };
    struct Result {
        Outcome outcome = Outcome::Incomplete;
        size_t start = 0;   // empty lines before the request line, skipped
        size_t length = 0;  // Complete: where the request ends; Incomplete: the bytes
                            // needed when the head said (0 when not known yet)
        bool headComplete = false;
        // Complete: the body is too large to take and only the head is
        // given (the library refuses it from the head alone); what follows
        // cannot be trusted to start a next request.
        bool closeAfter = false;
        bool expectsContinue = false;
        // Complete, chunked: where the trailer fields begin (0: none). The
        // library takes none, so the request it is given ends there, with
        // the empty line.
        size_t trailers = 0;
        int status = 0;  // Refused: 400, 413, 414, 431, 501 or 505
        const char* message = "";
    };

    // The longest request target (414 past it), header line and header section (431).
    static constexpr size_t kMaxTarget = 8192;
    static constexpr size_t kMaxHeaderLine = 8192;
    static constexpr size_t kMaxHead = 64 * 1024;

    // Frames the request at the front of `buf`; a body over maxBodyBytes is
    // not waited for.
    static Result Frame(const std::string& buf, size_t maxBodyBytes);
    // Removes the complete request `framed` from the front of `buf` and
    // returns it as the library is to get it (empty lines before it and
    // trailer fields dropped).
    static std::string Take(std::string& buf, const Result& framed);
    // The reason phrase of a status Frame refuses with (and of the
    // transport's own 408 and 503).
    static const char* ReasonOf(int status);
};

}  // namespace twinsight::cloud
