// qz_page_counter: counts the pages of Writer documents with LibreOfficeKit, for the program that
// starts it. Arguments: LibreOffice's program folder and the URL of a profile folder of its own.
// After loading LibreOffice it writes "READY"; then for every line read (the path of a document)
// it writes "PAGES <n>" with the number of physical pages as Writer lays the document out, or
// "ERROR <text>". It ends at the end of its input. Whatever LibreOffice itself prints goes to
// standard error, so the answers stay alone on standard output.

#define LOK_USE_UNSTABLE_API
#include <LibreOfficeKit/LibreOfficeKit.h>
#include <LibreOfficeKit/LibreOfficeKitInit.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::string takeError(LibreOfficeKit* office)
{
    char* error = office->pClass->getError(office);
    std::string text = error ? error : "unknown error";
    if (error)
        office->pClass->freeError(error);
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

std::string countPages(LibreOfficeKit* office, const std::string& path)
{
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return "ERROR no such file: " + path;
    LibreOfficeKitDocument* document = office->pClass->documentLoad(office, path.c_str());
    if (!document)
        return "ERROR " + takeError(office);
    // Writer reports its pages as the document's parts, laid out in full when loaded.
    const int pages = document->pClass->getParts(document);
    document->pClass->destroy(document);
    return "PAGES " + std::to_string(pages);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <LibreOffice program folder> <profile URL>\n", argv[0]);
        return 2;
    }
    // Our answers go to the original standard output; LibreOffice's own output to standard error.
    FILE* answers = fdopen(dup(STDOUT_FILENO), "w");
    if (!answers || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;

    LibreOfficeKit* office = lok_init_2(argv[1], argv[2]);
    if (!office) {
        std::fprintf(answers, "ERROR LibreOfficeKit could not be loaded from %s\n", argv[1]);
        std::fflush(answers);
        return 1;
    }
    std::fprintf(answers, "READY\n");
    std::fflush(answers);

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::fprintf(answers, "%s\n", countPages(office, line).c_str());
        std::fflush(answers);
    }
    office->pClass->destroy(office);
    return 0;
}
