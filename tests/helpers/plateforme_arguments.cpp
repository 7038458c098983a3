// Writes its arguments to the file named first, each followed by a NUL byte, then ends
// with the exit code given by an argument "code=N" (0 without one); "plantage" aborts.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) return 100;
    std::string tmp = std::string(argv[1]) + ".part";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return 101;
    int code = 0;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        std::fwrite(a.data(), 1, a.size() + 1, f);
        if (a.rfind("code=", 0) == 0) code = std::atoi(a.c_str() + 5);
        if (a == "plantage") std::abort();
    }
    std::fclose(f);
    std::rename(tmp.c_str(), argv[1]); // whole or not at all, for a reader that polls
    return code;
}
