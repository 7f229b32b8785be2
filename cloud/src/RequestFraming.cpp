/*
 * Finds where one HTTP/1.x request ends in a buffer of received bytes, and refuses input whose
 * framing is malformed or ambiguous. Frame walks the request line and headers, then settles the
 * body's length from Content-Length or hands over to FrameChunks; Take afterwards cuts the framed
 * request out of the buffer. Nothing is kept between calls, so a request still arriving is walked
 * again from the start, and the line checks accept a correct beginning of a line. Offsets in a
 * Result count from the front of the buffer it was made from.
 */
#include "RequestFraming.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace twinsight::cloud {

namespace {

using Result = RequestFraming::Result;
using Outcome = RequestFraming::Outcome;

bool IsTokenChar(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // strchr also finds the terminating null of its list, so byte 0 has to be ruled out first.
    return c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool IsHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A control character no header value or request target may hold.
bool IsForbiddenControl(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7f;
}

// Folds only A to Z, whatever the locale; `lower` has to be in lower case already.
bool SameName(std::string_view a, const char* lower) {
    size_t n = std::strlen(lower);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(a[i]);
        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != static_cast<unsigned char>(lower[i]))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

// The comma-separated members of a list header's value, trimmed.
void AddMembers(std::string_view value, std::vector<std::string_view>* members) {
    // An empty value or a trailing comma adds an empty member: "5," gives "5" and "". Frame later
    // refuses such a member as a length.
    while (true) {
        size_t comma = value.find(',');
        members->push_back(Trim(value.substr(0, comma)));
        if (comma == std::string_view::npos) return;
        value.remove_prefix(comma + 1);
    }
}

// Starts from a fresh Result, so what the caller had noted in its own, such as start, is not
// passed on.
Result Refuse(int status, const char* message) {
    Result r;
    r.outcome = Outcome::Refused;
    r.status = status;
    r.message = message;
    return r;
}

// Checks the request line as far as it has come: METHOD SP TARGET SP HTTP/d.d.
// 0 when it is (so far) good, else the status to refuse with.
int CheckRequestLine(std::string_view line, bool complete, const char** message) {
    size_t i = 0;
    while (i < line.size() && IsTokenChar(static_cast<unsigned char>(line[i]))) ++i;
    // A method still arriving, such as "GE", is good so far.
    if (i == line.size() && !complete) return 0;
    *message = "not an HTTP request line";
    if (i == 0 || i == line.size() || line[i] != ' ') return 400;
    size_t targetStart = ++i;
    while (i < line.size() && line[i] != ' ') {
        if (IsForbiddenControl(static_cast<unsigned char>(line[i]))) return 400;
        ++i;
    }
    // Measured before the completeness test, so an overlong target is refused while it is still
    // arriving.
    if (i - targetStart > RequestFraming::kMaxTarget) {
        *message = "the request target is too long";
        return 414;
    }
    if (i == line.size() && !complete) return 0;
    // Two spaces after the method give an empty target and end here.
    if (i == targetStart || i == line.size()) return 400;
    std::string_view version = line.substr(i + 1);
    const std::string_view shape = "HTTP/d.d";
    if (version.size() > shape.size()) return 400;
    // Compares only as many characters as have come, a 'd' in the shape standing for one digit:
    // "HTT" is good so far, "HTTP/x" gets 400, and "HTTP/2.0" fits the shape but gets 505 below
    // once the line is complete.
    for (size_t k = 0; k < version.size(); ++k) {
        bool digit = shape[k] == 'd';
        if (digit ? !(version[k] >= '0' && version[k] <= '9') : version[k] != shape[k]) return 400;
    }
    if (!complete) return 0;
    if (version.size() != shape.size()) return 400;
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        *message = "only HTTP/1.1 and HTTP/1.0 are spoken here";
        return 505;
    }
    return 0;
}

// Checks one header line as far as it has come: NAME ":" VALUE.
int CheckHeaderLine(std::string_view line, bool complete, const char** message) {
    if (line.size() > RequestFraming::kMaxHeaderLine) {
        *message = "a header line is too long";
        return 431;
    }
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        *message = "a header line continues the one before (obsolete line folding)";
        return 400;
    }
    size_t i = 0;
    while (i < line.size() && IsTokenChar(static_cast<unsigned char>(line[i]))) ++i;
    // A complete empty line would be refused here as lacking a colon, so both callers catch the
    // line that ends a section before they call.
    if (i == line.size()) {
        if (!complete) return 0;
        *message = "a header line without a colon";
        return 400;
    }
    if (line[i] == ' ' || line[i] == '\t') {
        *message = "whitespace between a header name and its colon";
        return 400;
    }
    if (line[i] != ':' || i == 0) {
        *message = "a header name holds a character HTTP forbids";
        return 400;
    }
    for (++i; i < line.size(); ++i)
        if (IsForbiddenControl(static_cast<unsigned char>(line[i]))) {
            *message = "a header value holds a control character";
            return 400;
        }
    return 0;
}

// Walks a chunked body from `at` to the end of its trailers.
Result FrameChunks(const std::string& buf, size_t at, size_t maxBodyBytes, Result r) {
    unsigned long long total = 0;
    while (true) {
        size_t lf = buf.find('\n', at);
        if (lf == std::string::npos) {
            // Without a line end yet, the first byte can already show that no size is coming.
            if (at < buf.size() && !IsHexDigit(static_cast<unsigned char>(buf[at])))
                return Refuse(400, "a chunk size is not hexadecimal");
            if (buf.size() - at > 1024) return Refuse(400, "a chunk-size line is too long");
            return r;
        }
        if (lf == at || buf[lf - 1] != '\r') return Refuse(400, "a line ends in a bare LF");
        std::string_view line(buf.data() + at, lf - 1 - at);
        // Extensions after ';' are ignored, and blanks around the size are trimmed only when one
        // follows: "1a ;x" is 26, while "1a " is refused.
        std::string_view hex = line.substr(0, line.find(';'));
        if (hex.size() != line.size()) hex = Trim(hex);
        if (hex.empty()) return Refuse(400, "a chunk size is not hexadecimal");
        for (char c : hex)
            if (!IsHexDigit(static_cast<unsigned char>(c)))
                return Refuse(400, "a chunk size is not hexadecimal");
        // 15 hex digits are 60 bits, so stoull cannot overflow. Leading zeros count towards the
        // limit.
        if (hex.size() > 15) return Refuse(400, "a chunk size too large to hold");
        unsigned long long size = std::stoull(std::string(hex), nullptr, 16);
        at = lf + 1;
        if (size == 0) {
            // The trailer section, to its empty line.
            const size_t trailers = at;
            while (true) {
                lf = buf.find('\n', at);
                if (lf == std::string::npos) {
                    if (buf.size() - at > RequestFraming::kMaxHeaderLine)
                        return Refuse(431, "a trailer line is too long");
                    return r;
                }
                if (lf == at || buf[lf - 1] != '\r') return Refuse(400, "a line ends in a bare LF");
                if (lf == at + 1) {
                    r.outcome = Outcome::Complete;
                    r.length = lf + 1;
                    // Take reads 0 as no trailers, so the offset is set only when at least one
                    // trailer line was walked.
                    if (at > trailers) r.trailers = trailers;
                    return r;
                }
                const char* message = "";
                if (CheckHeaderLine(std::string_view(buf.data() + at, lf - 1 - at), true,
                                    &message) != 0)
                    return Refuse(400, message);
                at = lf + 1;
            }
        }
        // Checked before waiting for the chunk's bytes, so a declared size that breaks the limit
        // is refused at once.
        total += size;
        if (total > maxBodyBytes) return Refuse(413, "request body too large");
        if (buf.size() < at + size + 2) {
            if (buf.size() > at + size && buf[at + size] != '\r')
                return Refuse(400, "a chunk is longer than its declared size");
            // The least the buffer must hold before the walk can get past this chunk. It is not
            // the request's end, since the zero-size chunk is still to come.
            r.length = at + size + 2;
            return r;
        }
        if (buf.compare(at + size, 2, "\r\n") != 0)
            return Refuse(400, "a chunk is longer than its declared size");
        at += size + 2;
    }
}

}  // namespace

RequestFraming::Result RequestFraming::Frame(const std::string& buf, size_t maxBodyBytes) {
    Result r;
    // Empty lines before a request line are ignored, as HTTP allows.
    size_t start = 0;
    while (buf.compare(start, 2, "\r\n") == 0) start += 2;
    r.start = start;
    std::string_view version;
    std::vector<std::string_view> lengths, codings;
    int hosts = 0;
    size_t headEnd = std::string::npos;
    bool firstLine = true;
    for (size_t at = start; at < buf.size();) {
        size_t lf = buf.find('\n', at);
        bool complete = lf != std::string::npos;
        if (complete && (lf == at || buf[lf - 1] != '\r'))
            return Refuse(400, "a line ends in a bare LF; lines end in CRLF");
        size_t lineEnd = complete ? lf - 1 : buf.size();
        if (!complete && buf.back() == '\r') --lineEnd;  // the CR of a CRLF to come
        // In a complete line the CR before the LF sits at lineEnd itself, so only an earlier one
        // is refused.
        if (buf.find('\r', at) < lineEnd) return Refuse(400, "a CR not followed by LF");
        std::string_view line(buf.data() + at, lineEnd - at);
        const char* message = "";
        if (firstLine) {
            if (int status = CheckRequestLine(line, complete, &message)) {
                return Refuse(status, message);
            }
            // CheckRequestLine passes a method without a space as good so far, however long it
            // grows; this bounds it.
            if (!complete && line.size() > kMaxTarget + 64)
                return Refuse(414, "the request target is too long");
            if (complete) version = line.substr(line.rfind(' ') + 1);
            firstLine = false;
        } else if (complete && line.empty()) {
            headEnd = lf + 1;
            break;
        } else {
            if (int status = CheckHeaderLine(line, complete, &message))
                return Refuse(status, message);
            if (complete) {
                size_t colon = line.find(':');
                std::string_view name = line.substr(0, colon);
                std::string_view value = Trim(line.substr(colon + 1));
                if (SameName(name, "content-length")) AddMembers(value, &lengths);
                if (SameName(name, "transfer-encoding")) AddMembers(value, &codings);
                if (SameName(name, "host")) ++hosts;
                if (SameName(name, "expect") && SameName(value, "100-continue"))
                    r.expectsContinue = true;
            }
        }
        if (!complete) break;
        at = lf + 1;
    }
    // Applies to an unfinished head too, so one that never ends is refused once it passes the
    // limit.
    if (headEnd == std::string::npos ? buf.size() - start > kMaxHead : headEnd - start > kMaxHead)
        return Refuse(431, "the request's header section is too large");
    if (headEnd == std::string::npos) return r;
    r.headComplete = true;
    if (version == "HTTP/1.1" && hosts == 0)
        return Refuse(400, "an HTTP/1.1 request needs a Host header");
    if (hosts > 1) return Refuse(400, "more than one Host header");
    // The last coding has to be chunked for the body's end to be found: "chunked, gzip" gets 400,
    // while "gzip, chunked" can be framed but not decoded here and gets 501.
    if (!codings.empty()) {
        if (!lengths.empty()) return Refuse(400, "both Content-Length and Transfer-Encoding");
        if (version == "HTTP/1.0") return Refuse(400, "Transfer-Encoding in an HTTP/1.0 request");
        if (!SameName(codings.back(), "chunked"))
            return Refuse(400, "the body's length cannot be told: chunked is not its last coding");
        if (codings.size() > 1)
            return Refuse(501, "only the chunked transfer coding is understood");
        return FrameChunks(buf, headEnd, maxBodyBytes, r);
    }
    // Without a Content-Length the request has no body and ends with its head.
    r.outcome = Outcome::Complete;
    r.length = headEnd;
    if (lengths.empty()) return r;
    unsigned long long size = 0;
    // Repeated lengths pass when they agree, in one header or several: "5, 5" is 5, "5, 6" is
    // refused. At most 18 digits are let through, which an unsigned long long holds without
    // overflow.
    for (size_t i = 0; i < lengths.size(); ++i) {
        std::string_view text = lengths[i];
        if (text.empty() || text.size() > 18) return Refuse(400, "Content-Length is not a number");
        unsigned long long value = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return Refuse(400, "Content-Length is not a number");
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (i > 0 && value != size) return Refuse(400, "conflicting Content-Length headers");
        size = value;
    }
    // The length stays at the end of the head, so body bytes that follow would be taken for the
    // next request; closeAfter tells the caller not to go on reading requests from them.
    if (size > maxBodyBytes) {
        // Refused from the head alone, by the library's answer.
        r.closeAfter = true;
        return r;
    }
    // Set even when the body is still short, so an incomplete result tells how many bytes the
    // buffer has to reach.
    r.length = headEnd + size;
    if (buf.size() < r.length) r.outcome = Outcome::Incomplete;
    return r;
}

// Expects a Result that Frame returned as Complete for this same, unchanged buffer.
std::string RequestFraming::Take(std::string& buf, const Result& framed) {
    // Trailers are left out and an empty line closes the body in their place: a last chunk "0"
    // followed by "X: 1" is handed on as "0" and the empty line.
    size_t end = framed.trailers ? framed.trailers : framed.length;
    std::string request = buf.substr(framed.start, end - framed.start);
    if (framed.trailers) request += "\r\n";
    // Erases from the very front, so the empty lines before start go too, and a following request
    // moves to the front.
    buf.erase(0, framed.length);
    return request;
}

// Covers more than Frame's own refusals, which do not include 408 or 503. A status outside the
// table reads "Error".
const char* RequestFraming::ReasonOf(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 431:
            return "Request Header Fields Too Large";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
    }
    return "Error";
}

}  // namespace twinsight::cloud
