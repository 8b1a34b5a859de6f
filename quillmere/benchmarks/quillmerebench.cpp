// Start-up and file-opening benchmark of quillmere. Starts child programs, takes the time from
// just before the start to the child's first painted frame, the child's peak memory and the
// median repaint while scrolling. Every figure is compared with a baseline of the same run:
// an empty widgets window, and, given --before DIR, the shell and viewers built in DIR (an
// earlier version), opening the same files.
//
//   quillmere-bench [--runs N] [--before BIN_DIR] [--large]
//
// --large adds a 1 GB text file (for the current build only).
//
// Then another program's paste of a whole text that the window has copied (Ctrl+A, Ctrl+C):
// the longest time the window's event loop does not answer while the text is handed over, the
// paste's time, and the peak memory against the same run without a paste; for 50 MB, and with
// --large for 1 GB.
#include <samples.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QFileInfo>

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is read at each spawn, so a child sees the
// variables that qputenv() has set by then.
extern char **environ;

using namespace Qt::StringLiterals;

namespace {
struct Run
{
    // Time from just before the spawn to the first painted frame.
    double ms = 0;
    double peakMb = 0;
    // Stays negative when the child prints no REPAINT line; measure() leaves negative values out.
    double repaintMs = -1;
};

struct Summary
{
    Samples ms;
    Samples peakMb;
    Samples repaintMs;
    // Testing ms alone is enough, as measure() adds ms and peakMb together; repaintMs can be empty
    // in a valid summary.
    bool valid() const { return ms.count() > 0; }
};

long long monotonicNs()
{
    // CLOCK_MONOTONIC is shared by all processes of the machine, so this value can be subtracted
    // from the one that the probe prints in the child.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Collects the child's output until it ends, then reaps it and reads its figures from the text and
// the resource usage. Gives nothing when the pipe, the spawn or the wait fails, or when no frame
// was reported.
std::optional<Run> runOnce(const QString &program, const QStringList &arguments)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // The child has no use for the read end, and this pipe is not close-on-exec.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

    std::vector<std::string> args{program.toStdString()};
    for (const QString &argument : arguments)
        args.push_back(argument.toStdString());
    // The pointers are taken only after args is complete, because a growing vector moves its
    // strings and would leave them dangling. The null entry ends the list for posix_spawn().
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // Read as late as possible, so that preparing the arguments is not counted as start-up time.
    const long long start = monotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the read loop: while it is open, read() never
    // reports the end of the output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return std::nullopt;
    }

    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    // Emptying the pipe before waiting keeps a child with much output from blocking on a full pipe
    // while the parent waits for it.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(n));
    close(pipeFds[0]);

    int status = 0;
    rusage usage{};
    // wait4() gives the usage of this one child, so the peaks of earlier runs do not mix in.
    if (wait4(pid, &status, 0, &usage) != pid)
        return std::nullopt;
    const auto mark = output.find("FIRSTPAINT ");
    if (mark == std::string::npos)
        return std::nullopt;
    // The number starts 11 characters on, after "FIRSTPAINT ". A start at 5,000,000,000 ns and a
    // frame at 5,180,000,000 ns give 180 ms. Linux reports ru_maxrss in KiB, hence the division to
    // MB.
    Run run{double(std::stoll(output.substr(mark + 11)) - start) / 1e6,
            double(usage.ru_maxrss) / 1024.0};
    const auto repaint = output.find("REPAINT ");
    if (repaint != std::string::npos)
        run.repaintMs = std::stod(output.substr(repaint + 8));
    return run;
}

// A failed run is skipped and not repeated, so the medians may rest on fewer than the requested
// runs, and the summary is not valid when all of them fail.
Summary measure(const QString &program, const QStringList &arguments, int runs)
{
    Summary summary;
    for (int i = 0; i < runs; ++i) {
        if (const auto run = runOnce(program, arguments)) {
            summary.ms.add(run->ms);
            summary.peakMb.add(run->peakMb);
            // The probe prints -1 when it finds no viewer to scroll, as in the bare window; that
            // must not enter the median.
            if (run->repaintMs >= 0)
                summary.repaintMs.add(run->repaintMs);
        }
    }
    return summary;
}

struct PasteRun
{
    double stallMs = 0;
    double pasteMs = 0;
    double peakMb = 0;
    // What the reader received; main() compares it with the file's size to detect a partial paste.
    qint64 bytes = 0;
};

// Appends to output until it contains the mark, and returns false when the stream ends or fails
// first. Text already there is searched before reading, and a mark split over two reads is still
// found. Bytes after the mark may be in output as well.
bool readUntil(int fd, std::string &output, const char *mark)
{
    char buffer[4096];
    while (output.find(mark) == std::string::npos) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output.append(buffer, size_t(n));
    }
    return true;
}

// Starts a program with the given standard input (when not -1) and output. The pipes are made
// close-on-exec, so that a child holds only its own ends.
pid_t spawn(const std::vector<std::string> &command, int in, int out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // adddup2 gives the child a copy without the close-on-exec flag, so standard input and output
    // survive while the original pipe ends close. With -1 the child keeps the parent's standard
    // input.
    if (in >= 0)
        posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    // posix_spawn() takes non-const strings, so the command is copied; the copies live until the
    // call has returned.
    std::vector<std::string> args = command;
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Another program's paste: prints "PASTED <bytes> <ms> ...".
bool paste(const QString &reader, PasteRun &run)
{
    int fromReader[2];
    if (pipe2(fromReader, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = spawn({reader.toStdString()}, -1, fromReader[1]);
    close(fromReader[1]);
    std::string output;
    // Waiting for the line break and not just for the mark makes sure that both numbers have
    // arrived.
    const bool answered = pid > 0 && readUntil(fromReader[0], output, "\n");
    close(fromReader[0]);
    // The reader is reaped whether or not it answered, so no zombie is left behind.
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    const auto mark = output.find("PASTED ");
    if (!answered || mark == std::string::npos)
        return false;
    size_t end = 0;
    // In "PASTED 52428750 812.3 The quick", stoll() stops after 8 digits and sets end to 8; stod()
    // goes on from there, skips the space and stops before the text.
    run.bytes = std::stoll(output.substr(mark + 7), &end);
    run.pasteMs = std::stod(output.substr(mark + 7 + end));
    return true;
}

// The shell opens the file and copies all of it; the reader, when given, then pastes it.
std::optional<PasteRun> pasteOnce(const QString &shell, const QString &file, const QString &reader)
{
    // Closing the write end of toShell is the signal that ends the run. If the shell inherited
    // that end, its own input would never end, which is why these pipes are close-on-exec.
    int toShell[2];
    int fromShell[2];
    if (pipe2(toShell, O_CLOEXEC) != 0)
        return std::nullopt;
    if (pipe2(fromShell, O_CLOEXEC) != 0) {
        close(toShell[0]);
        close(toShell[1]);
        return std::nullopt;
    }
    // Set only around this spawn: the child gets a copy of the environment, and programs started
    // later must not go into copy mode.
    qputenv("QUILLMERE_BENCH_COPY", "1");
    const pid_t pid = spawn({shell.toStdString(), file.toStdString()}, toShell[0], fromShell[1]);
    qunsetenv("QUILLMERE_BENCH_COPY");
    // The shell holds its own copies. With the write end of fromShell still open here, a shell
    // that died early would leave readUntil() waiting for good.
    close(toShell[0]);
    close(fromShell[1]);
    PasteRun run;
    std::string output;
    bool ok = pid > 0 && readUntil(fromShell[0], output, "COPIED");
    // The shell must still be running here, because it serves the clipboard text itself. Without a
    // reader its input is closed as soon as the copy is done.
    if (ok && !reader.isEmpty())
        ok = paste(reader, run);
    close(toShell[1]); // the shell quits when its input ends
    if (pid > 0)
        readUntil(fromShell[0], output, "STALL ");
    close(fromShell[0]);
    int status = 0;
    rusage usage{};
    // wait4() is tested before ok, so the shell is reaped even when the copy or the paste failed.
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || !ok)
        return std::nullopt;
    const auto stall = output.find("STALL ");
    if (stall == std::string::npos)
        return std::nullopt;
    run.stallMs = std::stod(output.substr(stall + 6));
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    return run;
}

// Writes head, as many whole units as fit, and tail. The size does not exceed the requested bytes
// and falls short by less than one unit: 52,428,800 bytes of a 66-byte line give 794,375 lines, or
// 52,428,750 bytes.
bool writeFile(const QString &path, qint64 bytes, const QByteArray &head, const QByteArray &unit,
               const QByteArray &tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(head);
    QByteArray chunk;
    // Units are gathered into blocks of at least 1 MiB, so a large file does not take one write
    // per line.
    while (chunk.size() < (1 << 20))
        chunk += unit;
    // The tail is counted in advance to keep room for it.
    qint64 written = head.size() + tail.size();
    while (written + chunk.size() <= bytes)
        written += file.write(chunk);
    // Less than one chunk is left at this point, so the count fits an int; the division drops the
    // part of a unit that would not fit.
    file.write(unit.repeated(int((bytes - written) / unit.size())));
    file.write(tail);
    return file.error() == QFileDevice::NoError;
}

// The member pointer selects the column, so one function serves all three figures. The format must
// take exactly one double.
QString cell(const Summary &summary, const Samples Summary::*samples, const char *format)
{
    const Samples &values = summary.*samples;
    return values.count() ? QString::asprintf(format, values.median()) : QStringLiteral("-");
}

void printRow(const char *label, double fileMb, const Summary &before, const Summary &after,
              const Summary &bare)
{
    // main() passes the shell without a file as bare, so the ratio covers only the memory that
    // opening the file adds. A peak of 150 MB against 50 MB for a 50 MB file gives 2.00.
    const double barePeak = bare.valid() ? bare.peakMb.median() : 0;
    auto above = [&](const Summary &s) {
        return s.valid() && fileMb > 0
                ? QString::asprintf("%.2f", (s.peakMb.median() - barePeak) / fileMb)
                : QStringLiteral("-");
    };
    // Above 1 means that the current build is faster: 900 ms before and 300 ms after give 3.0.
    const QString speedup = before.valid() && after.valid()
            ? QString::asprintf("%.1f", before.ms.median() / after.ms.median())
            : QStringLiteral("-");
    std::printf("| %-26s | %9s | %8s | %9s | %9s | %8s | %9s | %7s | %7s | %8s |\n", label,
                qPrintable(cell(before, &Summary::ms, "%.0f")),
                qPrintable(cell(before, &Summary::peakMb, "%.0f")),
                qPrintable(cell(before, &Summary::repaintMs, "%.1f")),
                qPrintable(cell(after, &Summary::ms, "%.0f")),
                qPrintable(cell(after, &Summary::peakMb, "%.0f")),
                qPrintable(cell(after, &Summary::repaintMs, "%.2f")),
                qPrintable(above(before)), qPrintable(above(after)), qPrintable(speedup));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({u"runs"_s, u"Runs per figure."_s, u"n"_s, u"5"_s});
    parser.addOption({u"before"_s, u"Folder with the shell of an earlier build."_s, u"dir"_s});
    parser.addOption({u"large"_s, u"Also open a 1 GB text file."_s});
    parser.process(app);
    // toInt() gives 0 for text that is not a number, so such a value, like zero or a negative one,
    // becomes one run.
    const int runs = qMax(1, parser.value(u"runs"_s).toInt());

    // The child programs are looked up beside this one, and for --before under the same shell name
    // in the given folder.
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString shell = bin.filePath(u"quillmere-bench-shell"_s);
    const QString bare = bin.filePath(u"quillmere-bench-bare"_s);
    const QString beforeShell = parser.isSet(u"before"_s)
            ? QDir(parser.value(u"before"_s)).filePath(u"quillmere-bench-shell"_s)
            : QString();

    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    // Children inherit this, so configuration they look up through XDG_CONFIG_HOME comes from the
    // temporary folder and not from the user's own, which could change the figures.
    qputenv("XDG_CONFIG_HOME", work.filePath(u"config"_s).toLocal8Bit());
    // Stays set for every child. In copy mode the probe returns before it looks at this value.
    qputenv("QUILLMERE_BENCH_SCROLLS", "10");

    struct Input
    {
        const char *label;
        QString name;
        qint64 bytes;
        QByteArray head, unit, tail;
        // False skips the earlier build for this input, and its cells then show "-".
        bool before = true;
    };
    constexpr qint64 MB = 1024 * 1024;
    // Each JSON record ends with a comma, so the tail of records.json adds a last record without
    // one before it closes the array. The other JSON input is one object whose single string is
    // repeated to size.
    QList<Input> inputs{
        {"50 MB text", u"lines.txt"_s, 50 * MB, {},
         "The quick brown fox jumps over the lazy dog; line of sample text.\n", {}},
        {"one 20 MB line of text", u"line.txt"_s, 20 * MB, {}, "lorem ipsum ", "\n"},
        {"20 MB JSON", u"records.json"_s, 20 * MB, "[\n",
         R"({"id": 1234, "name": "record name", "active": true, "tags": ["a", "b"], "score": 12.5},)"
         "\n",
         R"({"id": 0})" "\n]\n"},
        {"JSON with a 10 MB string", u"string.json"_s, 10 * MB, R"({"key": "value", "long": ")",
         "abcdefghij", "\"}\n"},
    };
    if (parser.isSet(u"large"_s))
        inputs.append({"1 GB text", u"huge.txt"_s, 1024 * MB, {},
                       "The quick brown fox jumps over the lazy dog; line of sample text.\n", {},
                       false});

    std::printf("quillmere benchmark, median of %d runs; times from the start to the first "
                "painted frame, peak resident memory, repaint after scrolling a page\n\n",
                runs);
    const Summary bareRun = measure(bare, {}, runs);
    // Serves two purposes: the start-up line below, and the memory baseline for each row of the
    // table.
    const Summary window = measure(shell, {}, runs);
    std::printf("empty widgets window: %.0f ms, %.0f MB; quillmere without a file: %.0f ms "
                "(%.2f x the empty window), %.0f MB\n\n",
                bareRun.ms.median(), bareRun.peakMb.median(), window.ms.median(),
                window.ms.median() / qMax(1e-9, bareRun.ms.median()), window.peakMb.median());

    std::printf("| %-26s | %9s | %8s | %9s | %9s | %8s | %9s | %7s | %7s | %8s |\n", "input",
                "before ms", "before MB", "before rp", "after ms", "after MB", "after rp",
                "b x file", "a x file", "speed-up");
    std::printf("|%s|\n", std::string(127, '-').c_str());
    for (const Input &input : std::as_const(inputs)) {
        const QString path = work.filePath(input.name);
        if (!writeFile(path, input.bytes, input.head, input.unit, input.tail))
            return 1;
        // An empty Summary is not valid, so printRow() shows "-" for the earlier build and for the
        // speed-up.
        const Summary before = input.before && !beforeShell.isEmpty()
                ? measure(beforeShell, {path}, runs)
                : Summary();
        const Summary after = measure(shell, {path}, runs);
        // The real size is used because writeFile() may stop short of the requested one.
        printRow(input.label, double(QFileInfo(path).size()) / MB, before, after, window);
        // Removed before the next input is written, so that the temporary folder holds one large
        // file at a time.
        QFile::remove(path);
    }
    std::printf("\nrp: median repaint in ms after scrolling one page; x file: peak memory above "
                "the window without a file, over the file's size.\n");

    // Another program's paste of the whole text, against the same run without the paste.
    const QString reader = bin.filePath(u"quillmere-bench-paste"_s);
    struct PasteInput
    {
        const char *label;
        qint64 bytes;
    };
    QList<PasteInput> pastes{{"paste of 50 MB", 50 * MB}};
    if (parser.isSet(u"large"_s))
        pastes.append({"paste of 1 GB", 1024 * MB});
    std::printf("\nAnother program pastes the whole text after Ctrl+A, Ctrl+C (median of %d "
                "runs)\n\n",
                runs);
    std::printf("| %-16s | %8s | %9s | %9s | %9s | %9s | %9s | %9s |\n", "input", "stall ms",
                "no-paste", "paste ms", "peak MB", "no-paste", "extra MB", "x text");
    std::printf("|%s|\n", std::string(100, '-').c_str());
    Samples firstStall;
    for (const PasteInput &input : std::as_const(pastes)) {
        const QString path = work.filePath(u"paste.txt"_s);
        // The first input's unit is the plain text line, so the paste uses the same text as the 50
        // MB opening test.
        if (!writeFile(path, input.bytes, {}, inputs.constFirst().unit, {}))
            return 1;
        const double textMb = double(QFileInfo(path).size()) / MB;
        Samples stall, pasteMs, peak, quiet, quietStall;
        // One short paste among the successful runs is enough to mark the row as incomplete.
        bool whole = true;
        // Runs with and without a paste alternate, so a slow change in the machine's load affects
        // both series alike.
        for (int i = 0; i < runs; ++i) {
            if (const auto run = pasteOnce(shell, path, reader)) {
                stall.add(run->stallMs);
                pasteMs.add(run->pasteMs);
                peak.add(run->peakMb);
                whole = whole && run->bytes == QFileInfo(path).size();
            }
            if (const auto run = pasteOnce(shell, path, QString())) {
                quiet.add(run->peakMb);
                quietStall.add(run->stallMs);
            }
        }
        QFile::remove(path);
        // Both series are needed, as the extra memory is the difference of their medians.
        if (!stall.count() || !quiet.count()) {
            std::printf("| %-16s | failed |\n", input.label);
            continue;
        }
        // Medians of 180 MB with the paste and 130 MB without give 50 MB extra, which is 1.00
        // times a text of 50 MB.
        const double extra = peak.median() - quiet.median();
        std::printf("| %-16s | %8.0f | %9.0f | %9.0f | %9.0f | %9.0f | %9.0f | %9.2f |%s\n",
                    input.label, stall.median(), quietStall.median(), pasteMs.median(),
                    peak.median(), quiet.median(), extra, extra / textMb,
                    whole ? "" : " (paste incomplete)");
        std::fflush(stdout);
        // Holds the first input that gave results; a later one is compared with it. The divisor is
        // at least 1 ms, so a first stall of 0 ms does not divide by zero.
        if (!firstStall.count())
            firstStall = stall;
        else
            std::printf("\nlongest stall of the 1 GB paste: %.1f x that of the 50 MB paste\n",
                        stall.median() / qMax(1.0, firstStall.median()));
    }
    std::printf("\nstall: the longest time the window's event loop did not answer from the copy "
                "until the paste had ended; no-paste: the same run without the paste; x text: "
                "extra memory over the text's size.\n");
    return 0;
}
