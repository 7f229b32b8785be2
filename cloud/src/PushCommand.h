#pragma once

namespace twinsight::cloud {

// `twinsight-cloud push`: sends one push message to a topic of a running
// cloud.
//
//   twinsight-cloud push --topic TOPIC [--title T] [--body B] [--data JSON]
//                        [--link URL] [--cloud http://HOST:PORT] [--settings FILE]
//
// The cloud's address and the operator key come from the settings file (its
// "cloud" object or the whole file: "url", "operatorKey"); --cloud overrides
// the address, and TWINSIGHT_OPERATOR_KEY stands in for a file without a
// key. Prints the message id; exits 1 when the cloud refuses, 2 on a bad
// command line.
class PushCommand {
  public:
    static int Run(int argc, char** argv);
};

}  // namespace twinsight::cloud
