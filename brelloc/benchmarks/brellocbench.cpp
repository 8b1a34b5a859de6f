// Start-up benchmark of brelloc, run by hand under an X display:
//
//   brelloc-bench [--runs N]
//
// Takes the time from just before the start of brelloc to the first poll of its windows that
// sees all three calendars drawn in their hosts, and the process's peak resident memory at that
// moment; the same for a bare widgets window without GTK, started the same way, as the
// baseline. Medians of N runs and their ratios.
#include <samples.h>
#include <x11windows.h>

#include <QColor>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    double ms = 0;
    double peakMib = 0;
};

struct Summary
{
    Samples ms;
    Samples peakMib;
};

// A window of the program and what its first full frame shows.
struct Host
{
    QString title;
    std::function<bool(const QImage &)> drawn;
};

// A calendar drawn over the host's area inside its 20 px margin: mostly light page, some dark
// text, nothing in the host's colour (black where nothing is drawn yet).
bool calendarDrawn(const QImage &image, const QColor &hostColour)
{
    const QRect calendar = image.rect().adjusted(20, 20, -20, -20);
    if (calendar.isEmpty())
        return false;
    int light = 0;
    int dark = 0;
    for (int y = calendar.top(); y <= calendar.bottom(); ++y) {
        for (int x = calendar.left(); x <= calendar.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if ((pixel & 0xffffff) == (hostColour.rgb() & 0xffffff))
                return false;
            const int lightness = QColor(pixel).lightness();
            light += lightness > 230;
            dark += lightness < 60;
        }
    }
    const int area = calendar.width() * calendar.height();
    return light > area / 2 && dark > area / 100;
}

// The peak resident memory of the process in MiB, from /proc; negative when unreadable.
double peakMib(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Starts the program and polls its windows until each shows its first full frame.
std::optional<Run> runOnce(const X11Windows &windows, const QString &program,
                           const QList<Host> &hosts)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted())
        return std::nullopt;
    std::optional<Run> run;
    QList<X11Windows::Window> ids(hosts.size(), 0);
    while (!run && timer.elapsed() < 30000 && process.state() == QProcess::Running) {
        bool all = true;
        for (qsizetype i = 0; i < hosts.size() && all; ++i) {
            if (!ids[i])
                ids[i] = windows.windowsOf(process.processId(), hosts[i].title).value(0);
            all = ids[i] && hosts[i].drawn(windows.grab(ids[i]));
        }
        if (all)
            run = Run{double(timer.nsecsElapsed()) / 1e6, peakMib(process.processId())};
        else
            QThread::msleep(1);
    }
    process.kill();
    process.waitForFinished();
    return run;
}

void add(Summary *summary, const std::optional<Run> &run)
{
    if (run) {
        summary->ms.add(run->ms);
        summary->peakMib.add(run->peakMib);
    }
}

void printRow(const char *label, const Summary &summary, const Summary &baseline)
{
    std::printf("| %-12s | %8.0f | %8.1f | %8.2f | %8.2f |\n", label, summary.ms.median(),
                summary.peakMib.median(), summary.ms.median() / baseline.ms.median(),
                summary.peakMib.median() / baseline.peakMib.median());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({u"runs"_s, u"Runs per program."_s, u"n"_s, u"15"_s});
    parser.process(app);
    const int runs = qMax(1, parser.value(u"runs"_s).toInt());

    const X11Windows windows;
    if (!windows.isConnected()) {
        std::fprintf(stderr, "brelloc-bench needs an X11 display.\n");
        return 1;
    }

    const QDir bin(QCoreApplication::applicationDirPath());
    const QColor bareColour(0xCD, 0xB0, 0xFF);
    const QList<Host> bareHosts{{u"Bare window"_s, [bareColour](const QImage &image) {
                                     return !image.isNull()
                                             && image.pixelColor(image.rect().center())
                                             == bareColour;
                                 }}};
    QList<Host> brellocHosts;
    const QList<std::pair<QString, QColor>> hostColours{{u"Qt Gui"_s, QColor(0x00, 0x41, 0x4A)},
                                                        {u"Qt Widgets"_s, QColor(0xCD, 0xB0, 0xFF)},
                                                        {u"Qt Quick"_s, QColor(0x2C, 0xDE, 0x85)}};
    for (const auto &[title, colour] : hostColours) {
        brellocHosts.append({title, [colour](const QImage &image) {
                                 return !image.isNull() && calendarDrawn(image, colour);
                             }});
    }

    const QString bareProgram = bin.filePath(u"brelloc-barewindow"_s);
    const QString brellocProgram = bin.filePath(u"brelloc"_s);
    runOnce(windows, bareProgram, bareHosts); // warm the file cache
    runOnce(windows, brellocProgram, brellocHosts);
    // Interleaved, so that a change of the machine's load meets both alike.
    Summary bare, brelloc;
    for (int i = 0; i < runs; ++i) {
        add(&bare, runOnce(windows, bareProgram, bareHosts));
        add(&brelloc, runOnce(windows, brellocProgram, brellocHosts));
    }
    if (bare.ms.count() < runs || brelloc.ms.count() < runs) {
        std::fprintf(stderr, "brelloc-bench: %lld of %d bare and %lld of %d brelloc runs showed "
                             "a full frame.\n",
                     qlonglong(bare.ms.count()), runs, qlonglong(brelloc.ms.count()), runs);
        return 1;
    }

    std::printf("Start to the first frame with every window drawn, peak resident memory then; "
                "medians of %d runs\n\n",
                runs);
    std::printf("| %-12s | %8s | %8s | %8s | %8s |\n", "program", "ms", "peak MiB", "x time",
                "x memory");
    std::printf("|%s|\n", std::string(60, '-').c_str());
    printRow("bare window", bare, bare);
    printRow("brelloc", brelloc, bare);
    return 0;
}
