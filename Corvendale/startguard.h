#ifndef STARTGUARD_H
#define STARTGUARD_H

class QCoreApplication;
class QQmlApplicationEngine;
class QUrl;

// Ends the event loop with -1 once the engine reports that the document at startUrl could not
// be created. Reports for other URLs, and successful creations, are ignored.
void connectStartGuard(QQmlApplicationEngine &engine, QCoreApplication &app, const QUrl &startUrl);

#endif // STARTGUARD_H
