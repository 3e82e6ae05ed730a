// Serves a folder over HTTP on 127.0.0.1 for journeys that download: every file below DIR
// at "/" + its relative path. "@SERVER@" in a file is replaced by this server's address,
// so a descriptor can name icons on it. Prints "port N", then serves until standard input
// closes (the journey runner holds it open while the game runs).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "support/HttpTestServer.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2 || !fs::is_directory(argv[1])) {
        std::cerr << "usage: skyshift_serve_dir DIR\n";
        return 2;
    }
    sky::test::HttpTestServer server;
    std::string address = server.url("");
    fs::path root = argv[1];
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at = body.find("@SERVER@"); at != std::string::npos; at = body.find("@SERVER@", at))
            body.replace(at, 8, address), at += address.size();
        std::string type = e.path().extension() == ".json" ? "application/json" : "application/octet-stream";
        server.serve("/" + fs::relative(e.path(), root).generic_string(), std::move(body), type);
    }
    server.start();
    std::cout << "port " << server.port() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
