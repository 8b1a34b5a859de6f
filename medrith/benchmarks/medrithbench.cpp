// Benchmarks of appmedrith, run by hand under an X display:
//
//   medrith-bench [startup|read|selection] [runs]
//
// startup:   time from process start to the first rendered frame of appmedrith and of a bare
//            window with the same toolkit modules and one line of text, started the same way;
//            medians and their ratio.
// read:      readCsv of generated files of 100,000 and of a million records, each in a fresh
//            process: time and peak resident memory, and the million's against the 100,000's.
// selection: time from a selection change to the frame that shows the new bars, against the
//            same graph with the toolkit's own bars; medians and their ratio.
// Without a mode, all three run.

#include "datamodel.h"
#include "samples.h"
#include "selectionbench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <sys/resource.h>

namespace {

QTextStream out(stdout);

// Milliseconds from just before the start of the program to the end of its first frame, as
// the scene graph's render loop reports it; negative when no frame came.
double timeToFirstFrame(const QString &program)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop=true");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    double elapsed = -1;
    QByteArray output;
    while (elapsed < 0 && process.waitForReadyRead(20000)) {
        output += process.readAll();
        if (output.contains("frame rendered"))
            elapsed = double(timer.nsecsElapsed()) / 1e6;
    }
    process.kill();
    process.waitForFinished();
    return elapsed;
}

int startup(int runs)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString app = dir + "/appmedrith";
    const QString baseline = dir + "/medrith-barewindow";
    Samples appTimes, bareTimes;
    timeToFirstFrame(app); // warm the file cache
    timeToFirstFrame(baseline);
    for (int i = 0; i < runs; ++i) {
        appTimes.add(timeToFirstFrame(app));
        bareTimes.add(timeToFirstFrame(baseline));
    }
    if (appTimes.min() < 0 || bareTimes.min() < 0) {
        out << "startup: a program showed no frame\n";
        return 1;
    }
    const double a = appTimes.median(), b = bareTimes.median();
    out << "start to first frame, median of " << runs << " runs: appmedrith " << a << " ms, bare window "
        << b << " ms, ratio " << a / b << "\n";
    return 0;
}

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Child: one read, printing "<ms> <peak KiB before> <peak KiB after>".
int readOnce(const QString &file)
{
    const long before = peakKiB();
    DataModel model;
    QElapsedTimer timer;
    timer.start();
    model.readCsv(QUrl::fromLocalFile(file));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    out << ms << ' ' << before << ' ' << peakKiB() << ' ' << model.rowCount() << "\n";
    return 0;
}

struct ReadFigures
{
    double ms = -1;
    double mib = -1;
};

// readCsv of a generated file of records, each run in a fresh process: median time and peak
// memory growth.
ReadFigures readRecords(int records, int runs)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("records.csv");
    QFile csv(file);
    if (!csv.open(QIODevice::WriteOnly))
        return {};
    csv.write("Team,Gold,Silver,Bronze,Total\n");
    for (int i = 0; i < records; ++i) {
        const int g = i % 7, s = i % 5, b = i % 3;
        csv.write(QStringLiteral("Team %1,%2,%3,%4,%5\n").arg(i).arg(g).arg(s).arg(b).arg(g + s + b).toUtf8());
    }
    csv.close();

    Samples times, memory;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { "read-once", file });
        child.waitForFinished(-1);
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 4 || fields.at(3).toInt() != records + 1) {
            out << "read: the child failed for " << records << " records\n";
            return {};
        }
        times.add(fields.at(0).toDouble());
        memory.add((fields.at(2).toDouble() - fields.at(1).toDouble()) / 1024);
    }
    out << "readCsv of " << records << " records (" << csv.size() / 1024 << " KiB), median of "
        << runs << " runs: " << times.median() << " ms, peak memory growth " << memory.median()
        << " MiB\n";
    return { times.median(), memory.median() };
}

// 100,000 records, and a million against them: ten times the records should take about ten
// times the time and memory.
int read(int runs)
{
    const ReadFigures base = readRecords(100000, runs);
    const ReadFigures large = readRecords(1000000, std::max(1, runs / 3));
    if (base.ms < 0 || large.ms < 0)
        return 1;
    out << "a million records against 100,000: " << large.ms / base.ms << " times the time, "
        << large.mib / base.mib << " times the memory (10 when linear)\n";
    return 0;
}

// The selection benchmark in a process of its own, which needs a GUI application.
int selection(int runs)
{
    out.flush();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), { "selection", QString::number(runs) });
    child.waitForFinished(-1);
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc > 1 ? argv[1] : "";
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 15;
    if (mode == "selection") {
        // One thread renders and runs the documents, so a frame's end is seen where it happens.
        qputenv("QSG_RENDER_LOOP", "basic");
        QGuiApplication app(argc, argv);
        return benchmarkSelection(runs);
    }

    QCoreApplication app(argc, argv);
    if (mode == "read-once")
        return readOnce(QString::fromLocal8Bit(argv[2]));
    int result = 0;
    if (mode.isEmpty() || mode == "startup")
        result |= startup(runs);
    if (mode.isEmpty() || mode == "read")
        result |= read(runs);
    if (mode.isEmpty())
        result |= selection(runs);
    return result;
}
