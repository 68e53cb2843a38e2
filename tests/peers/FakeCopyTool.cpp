// A stand-in for the copy tool in tests: prints what a script tells it, reads
// its standard input when told, records its arguments and exits with a
// scripted code.
//
// Environment:
//   FAKE_COPY_SCRIPT  file with one command per line (none: exit 0 silently)
//   FAKE_COPY_ARGS    file to which each start appends "argc=N" and then
//                     every argument on a line of its own
//
// Commands (TEXT takes the escapes \r \n \t \\ and \xHH):
//   out TEXT                    write TEXT
//   repeat N TEXT               write TEXT N times
//   file PATH                   write the file's bytes
//   sleep MS                    pause
//   stdin PATH MS               read standard input until 8 bytes, its end or
//                               MS milliseconds; write what came to PATH
//   exitif SUBSTRING CODE       exit with CODE when an argument contains SUBSTRING
//   exit CODE                   exit with CODE
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            std::exit(120); // the reader is gone
        }
        data += written;
        size -= size_t(written);
    }
}

std::string unescape(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'r')
            bytes += '\r';
        else if (c == 'n')
            bytes += '\n';
        else if (c == 't')
            bytes += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            bytes += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            bytes += c;
    }
    return bytes;
}

void recordArguments(int argc, char** argv)
{
    const char* path = std::getenv("FAKE_COPY_ARGS");
    if (!path)
        return;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << "argc=" << argc - 1 << '\n';
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
}

void copyFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 16);
    while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
        writeAll(1, buffer.data(), size_t(in.gcount()));
}

void readStandardInput(const std::string& path, int milliseconds)
{
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (received.size() < 8) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        pollfd input{0, POLLIN, 0};
        if (left <= 0 || ::poll(&input, 1, int(left)) <= 0)
            break;
        char buffer[8];
        const ssize_t got = ::read(0, buffer, 8 - received.size());
        if (got <= 0)
            break;
        received.append(buffer, size_t(got));
    }
    std::ofstream(path, std::ios::binary) << received;
}

bool anyArgumentContains(int argc, char** argv, const std::string& text)
{
    for (int i = 1; i < argc; ++i)
        if (std::strstr(argv[i], text.c_str()))
            return true;
    return false;
}
}

int main(int argc, char** argv)
{
    recordArguments(argc, argv);
    const char* scriptPath = std::getenv("FAKE_COPY_SCRIPT");
    if (!scriptPath)
        return 0;
    std::ifstream script(scriptPath);
    std::string line;
    while (std::getline(script, line)) {
        // The command, one blank, and the rest of the line exactly as written.
        const size_t blank = line.find(' ');
        const std::string command = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (command == "out") {
            const std::string bytes = unescape(rest);
            writeAll(1, bytes.data(), bytes.size());
        } else if (command == "repeat") {
            std::istringstream parts(rest);
            long long count = 0;
            parts >> count;
            std::string text;
            std::getline(parts >> std::ws, text);
            const std::string bytes = unescape(text);
            std::string block;
            for (long long i = 0; i < count; ++i) {
                block += bytes;
                if (block.size() >= (1 << 16) || i + 1 == count) {
                    writeAll(1, block.data(), block.size());
                    block.clear();
                }
            }
        } else if (command == "file") {
            copyFile(rest);
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.c_str())));
        } else if (command == "stdin") {
            std::istringstream parts(rest);
            std::string path;
            int milliseconds = 0;
            parts >> path >> milliseconds;
            readStandardInput(path, milliseconds);
        } else if (command == "exitif") {
            std::istringstream parts(rest);
            std::string text;
            int code = 0;
            parts >> text >> code;
            if (anyArgumentContains(argc, argv, text))
                return code;
        } else if (command == "exit") {
            return std::atoi(rest.c_str());
        }
    }
    return 0;
}
