// A private X server (Xvfb) for one test, on a display number the server picks itself.
#ifndef TARN_TEST_XSERVER_H
#define TARN_TEST_XSERVER_H

#include <string>
#include <sys/types.h>
#include <vector>

struct XServer {
    pid_t pid = -1;
    std::string display; // ":N"
};

// Starts Xvfb with a 1024x768x24 screen and the given extra arguments; false with a reason in
// error when it does not come up.
bool startXServer(XServer* server, const std::vector<std::string>& extraArgs, std::string* error);
// Stops the server and waits for it.
void stopXServer(XServer* server);

#endif
