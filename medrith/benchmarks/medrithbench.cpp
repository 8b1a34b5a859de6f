// Benchmarks of appmedrith, run by hand under an X display:
//
//   medrith-bench [startup|read] [runs]
//
// startup: time from process start to the first rendered frame of appmedrith and of a bare
//          window started the same way; medians and their ratio.
// read:    readCsv of a generated file of 100,000 records, each in a fresh process: time and
//          peak resident memory.

#include "datamodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <sys/resource.h>

#include <algorithm>

namespace {

QTextStream out(stdout);

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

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
    QList<double> appTimes, bareTimes;
    timeToFirstFrame(app); // warm the file cache
    timeToFirstFrame(baseline);
    for (int i = 0; i < runs; ++i) {
        appTimes.append(timeToFirstFrame(app));
        bareTimes.append(timeToFirstFrame(baseline));
    }
    if (appTimes.contains(-1) || bareTimes.contains(-1)) {
        out << "startup: a program showed no frame\n";
        return 1;
    }
    const double a = median(appTimes), b = median(bareTimes);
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

int read(int runs)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("records.csv");
    QFile csv(file);
    if (!csv.open(QIODevice::WriteOnly))
        return 1;
    csv.write("Team,Gold,Silver,Bronze,Total\n");
    for (int i = 0; i < 100000; ++i) {
        const int g = i % 7, s = i % 5, b = i % 3;
        csv.write(QStringLiteral("Team %1,%2,%3,%4,%5\n").arg(i).arg(g).arg(s).arg(b).arg(g + s + b).toUtf8());
    }
    csv.close();

    QList<double> times, memory;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { "read-once", file });
        child.waitForFinished();
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 4 || fields.at(3).toInt() != 100001) {
            out << "read: the child failed\n";
            return 1;
        }
        times.append(fields.at(0).toDouble());
        memory.append((fields.at(2).toDouble() - fields.at(1).toDouble()) / 1024);
    }
    out << "readCsv of 100,000 records (" << csv.size() / 1024 << " KiB), median of " << runs << " runs: "
        << median(times) << " ms, peak memory growth " << median(memory) << " MiB\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == "read-once")
        return readOnce(args.value(1));
    const int runs = args.size() > 1 ? args.at(1).toInt() : 15;
    int result = 0;
    if (mode.isEmpty() || mode == "startup")
        result |= startup(runs);
    if (mode.isEmpty() || mode == "read")
        result |= read(runs);
    return result;
}
