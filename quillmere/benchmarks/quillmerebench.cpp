// Start-up and file-opening benchmark of quillmere. Starts child programs,
// takes the time from just before the start to the child's first painted
// frame, and the child's peak memory.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
struct Sample
{
    double ms = 0;
    double peakMb = 0;
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::optional<Sample> runOnce(const QString &program, const QStringList &arguments)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

    std::vector<std::string> args{program.toStdString()};
    for (const QString &argument : arguments)
        args.push_back(argument.toStdString());
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const long long start = monotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return std::nullopt;
    }

    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(n));
    close(pipeFds[0]);

    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return std::nullopt;
    const auto mark = output.find("FIRSTPAINT ");
    if (mark == std::string::npos)
        return std::nullopt;
    const long long painted = std::stoll(output.substr(mark + 11));
    return Sample{double(painted - start) / 1e6, double(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Summary
{
    double ms = 0;
    double peakMb = 0;
    int runs = 0;
};

Summary measure(const char *label, const QString &program, const QStringList &arguments,
                int runs)
{
    std::vector<double> times, peaks;
    for (int run = 0; run < runs; ++run) {
        if (const auto sample = runOnce(program, arguments)) {
            times.push_back(sample->ms);
            peaks.push_back(sample->peakMb);
        }
    }
    const Summary summary{median(times), median(peaks), int(times.size())};
    std::printf("%-28s median %8.1f ms   peak RSS %7.1f MB   (%d of %d runs)\n", label,
                summary.ms, summary.peakMb, summary.runs, runs);
    std::fflush(stdout);
    return summary;
}

bool writeTextFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray line = "The quick brown fox jumps over the lazy dog; line of sample text.\n";
    for (qint64 written = 0; written < bytes; written += line.size())
        file.write(line);
    return true;
}

bool writeJsonFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[\n");
    qint64 written = 2;
    for (int i = 0; written < bytes; ++i) {
        const QByteArray record = (i ? ",\n" : "") + QByteArray(R"({"id": )")
                + QByteArray::number(i)
                + R"(, "name": "record name", "active": true, "tags": ["a", "b"], "score": 12.5})";
        written += file.write(record);
    }
    file.write("\n]\n");
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString shell = bin.filePath(QStringLiteral("quillmere-bench-shell"));
    const QString bare = bin.filePath(QStringLiteral("quillmere-bench-bare"));

    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toLocal8Bit());

    std::printf("Start to first painted frame, %d runs each:\n", runs);
    const Summary baseline = measure("bare widgets window", bare, {}, runs);
    const Summary window = measure("quillmere main window", shell, {}, runs);
    if (baseline.ms > 0)
        std::printf("ratio of medians (quillmere / bare): %.2f\n\n", window.ms / baseline.ms);

    const QString text = work.filePath(QStringLiteral("large.txt"));
    const QString json = work.filePath(QStringLiteral("large.json"));
    if (!writeTextFile(text, 50LL * 1024 * 1024) || !writeJsonFile(json, 20LL * 1024 * 1024))
        return 1;
    const int fileRuns = std::max(1, runs / 3);
    std::printf("Start to content shown, %d runs each:\n", fileRuns);
    measure("50 MB text file", shell, {text}, fileRuns);
    measure("20 MB JSON file", shell, {json}, fileRuns);
    return 0;
}
