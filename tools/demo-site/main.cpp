// pelvaro-demo-site: serves the demo site on 127.0.0.1 until interrupted.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "demo_site.h"

namespace {

// Printed whole to stderr whenever the arguments cannot be parsed.
const char* const kUsage =
    "usage: pelvaro-demo-site --port N [--data FILE] [--empty N] [--block N] [--drop N]\n"
    "  --port N    the port on 127.0.0.1 to listen on (0: any free port)\n"
    "  --data FILE the site's data (default: site-data.txt beside the sources)\n"
    "  --empty N   the first N requests get an empty body\n"
    "  --block N   the first N requests get the rate-limit block page\n"
    "  --drop N    the first N requests lose their connection before the body\n"
    "While it runs, http://127.0.0.1:PORT/_control?empty=N&block=N&drop=N sets the same,\n"
    "and http://127.0.0.1:PORT/_requests lists the latest requests, one a line.\n";

// A port of -1 means --port was not given, which parse rejects; the three counts default to no
// forced replies.
struct Options {
    int port = -1;
    std::string data_path = pelvaro::demo::default_data_path();
    int empty = 0;
    int block = 0;
    int drop = 0;
};

// Accepts only a whole decimal string from 0 to 65,535,000: "12x" fails because end stops at 'x',
// "-1" fails the sign check, and the upper bound keeps the cast to int in range.
bool read_number(const char* text, int* out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535 * 1000L)
        return false;
    *out = static_cast<int>(value);
    return true;
}

bool parse(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Every flag takes a value, so a trailing flag with none fails the whole parse; a repeated
        // flag keeps its last value.
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        bool ok = true;
        if (flag == "--port") {
            ok = read_number(value, &options->port) && options->port <= 65535;
        } else if (flag == "--data") {
            options->data_path = value;
        } else if (flag == "--empty") {
            ok = read_number(value, &options->empty);
        } else if (flag == "--block") {
            ok = read_number(value, &options->block);
        } else if (flag == "--drop") {
            ok = read_number(value, &options->drop);
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    // --port is the one required flag; with no arguments the port stays -1 and the usage is shown.
    return options->port >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, &options)) {
        std::cerr << kUsage;
        return 2;
    }
    std::string error;
    std::optional<pelvaro::demo::DemoData> data =
        pelvaro::demo::load_demo_data(options.data_path, &error);
    if (!data) {
        std::cerr << "pelvaro-demo-site: " << error << "\n";
        return 1;
    }
    // The loader can succeed and still leave a message, which is reported as skipped rather than
    // fatal.
    if (!error.empty())
        std::cerr << "pelvaro-demo-site: " << error << " (skipped)\n";

    // The signals are waited for below, not handled asynchronously.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the site starts, so any thread started afterwards inherits the mask and the
    // signals stay pending for sigwait instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    pelvaro::demo::DemoSite site(std::move(*data));
    // Set before start, so the very first requests already see the switches.
    site.serve_empty(options.empty);
    site.serve_block(options.block);
    site.drop_connections(options.drop);
    if (!site.start(options.port)) {
        std::cerr << "pelvaro-demo-site: cannot listen on 127.0.0.1:" << options.port << "\n";
        return 1;
    }
    std::cout << "Demo site at " << site.root() << " (space page: " << site.root()
              << "space_<account>.html); Ctrl+C stops it." << std::endl;
    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; which one does not matter.
    sigwait(&signals, &received);
    site.stop();
    return 0;
}
