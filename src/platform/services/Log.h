#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace twinsight {

// The debug log of the whole program: plain text lines to standard error and,
// once a file is opened, to that file (normally `<root>/logs/debug.log`).
// Lines the game quotes are written exactly as given: the capture hook and
// standard error receive the message untouched, only the file carries a
// timestamp and level prefix. Safe to call from any thread.
class Log {
  public:
    enum class Level { Info, Warn, Error };
    using Sink = std::function<void(Level, const std::string&)>;

    static void Info(const std::string& line);
    static void Warn(const std::string& line);
    static void Error(const std::string& line);
    static void Write(Level level, const std::string& line);

    // Appends to `file` from now on (creating its folder). Returns false and
    // keeps logging to standard error only when the file cannot be opened.
    static bool OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    // Standard error output on or off (on by default); tests may silence it.
    static void SetStderr(bool enabled);

    // Adds a hook that receives every later line; returns its id.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static const char* LevelName(Level level);

    // Collects every line logged while it lives; for tests.
    class Capture {
      public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        std::vector<std::string> Lines() const;
        // True when some captured line contains `part`.
        bool Contains(const std::string& part) const;
        void Clear();

      private:
        struct State;
        std::shared_ptr<State> state_;
        int id_;
    };
};

}  // namespace twinsight
