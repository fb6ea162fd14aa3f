// Listens on the X display for startup-notification messages, as a launcher does: the pieces of
// _NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO sent to the root window, put together for each
// sending window up to the closing NUL. Prints "ready" once it listens, then each whole message
// on a line of its own; ends after the first one, or after SECONDS without one (exit code 1).
//   startup_listener SECONDS
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <string>

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_listener: no display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, PropertyChangeMask);
    Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    std::map<Window, std::string> pieces;
    for (int waited_ms = 0; waited_ms < seconds * 1000;) {
        if (XPending(display) == 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 100);
            waited_ms += 100;
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.format != 8) continue;
        Atom type = event.xclient.message_type;
        if (type != begin && type != more) continue;
        std::string& text = pieces[event.xclient.window];
        if (type == begin) text.clear();
        for (int i = 0; i < 20; ++i) {
            char c = event.xclient.data.b[i];
            if (c == '\0') {
                std::printf("%s\n", text.c_str());
                return 0;
            }
            text += c;
        }
    }
    return 1;
}
