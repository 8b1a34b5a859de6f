<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>FileReader</name>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>JsonDocument</name>
    <message>
        <source>The JSON document is nested deeper than %1 levels.</source>
        <translation>Das JSON-Dokument ist tiefer als %1 Ebenen verschachtelt.</translation>
    </message>
    <message>
        <source>Invalid JSON at offset %1: %2</source>
        <translation>Ungültiges JSON an Position %1: %2</translation>
    </message>
    <message>
        <source>Invalid JSON: %1</source>
        <translation>Ungültiges JSON: %1</translation>
    </message>
</context>
<context>
    <name>JsonTreeModel</name>
    <message>
        <source>Key</source>
        <translation>Schlüssel</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
</context>
<context>
    <name>JsonViewer</name>
    <message>
        <source>%1 is larger than this machine can hold (%2).</source>
        <translation>%1 ist größer, als dieser Rechner fassen kann (%2).</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Quillmere Demo</source>
        <translation>Quillmere-Demo</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Strg+O</translation>
    </message>
    <message>
        <source>About Quillmere</source>
        <translation>Über Quillmere</translation>
    </message>
    <message>
        <source>Show information about the Quillmere deomo.</source>
        <translation>Informationen über die Quillmere-Demo anzeigen.</translation>
    </message>
    <message>
        <source>Ctrl+H</source>
        <translation>Strg+H</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>One step forward</source>
        <translation>Einen Schritt vorwärts</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>One step back</source>
        <translation>Einen Schritt zurück</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Print current file</source>
        <translation>Aktuelle Datei drucken</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Strg+P</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Über Qt</translation>
    </message>
    <message>
        <source>Show Qt license information</source>
        <translation>Qt-Lizenzinformationen anzeigen</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Strg+I</translation>
    </message>
    <message>
        <source>&amp;Recently opened...</source>
        <translation>&amp;Zuletzt geöffnet...</translation>
    </message>
    <message>
        <source>Meta+R</source>
        <translation>Meta+R</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Exits the application</source>
        <translation>Beendet die Anwendung</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Strg+Q</translation>
    </message>
    <message>
        <source>&amp;English</source>
        <translation>&amp;Englisch</translation>
    </message>
    <message>
        <source>&amp;Deutsch</source>
        <translation>&amp;Deutsch</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation>Lesezeichen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>ToolBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message numerus="yes">
        <source>%n recent files</source>
        <translation>
            <numerusform>letzte Datei</numerusform>
            <numerusform>%n letzte Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Available viewers: %1</source>
        <translation>Verfügbare Viewer: %1</translation>
    </message>
    <message>
        <source>File %1 can&apos;t be opened.</source>
        <translation>Datei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Open Document</source>
        <translation>Dokument öffnen</translation>
    </message>
    <message>
        <source>

Other mime types will be displayed with %1.</source>
        <translation>

Andere MIME-Typen werden mit %1 angezeigt.</translation>
    </message>
    <message>
        <source>About Quillmere Demo</source>
        <translation>Über Quillmere-Demo</translation>
    </message>
    <message>
        <source>A Widgets application to display and print JSON, text and PDF files. Demonstrates various features to use in widget applications: Using QSettings, query and save user preferences, manage file histories and control cursor behavior when hovering over widgets.

This version has loaded the following plugins:
%1


It supports the following mime types:
%2</source>
        <translation>Eine Widgets-Anwendung zum Anzeigen und Drucken von JSON-, Text- und PDF-Dateien. Zeigt verschiedene Funktionen für Widget-Anwendungen: Verwendung von QSettings, Abfragen und Speichern von Benutzereinstellungen, Verwaltung der Dateihistorie und Steuerung des Cursors beim Überfahren von Widgets.

Diese Version hat folgende Plugins geladen:
%1

Unterstützte MIME-Typen:
%2</translation>
    </message>
    <message>
        <source>Is a named pipe</source>
        <translation>Ist eine benannte Pipe</translation>
    </message>
    <message>
        <source>Is a socket</source>
        <translation>Ist ein Socket</translation>
    </message>
    <message>
        <source>Is a device</source>
        <translation>Ist ein Gerät</translation>
    </message>
    <message>
        <source>File %1 could not be opened: %2</source>
        <translation>Datei %1 konnte nicht geöffnet werden: %2</translation>
    </message>
</context>
<context>
    <name>PdfViewer</name>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>the document has no pages</source>
        <translation>das Dokument hat keine Seiten</translation>
    </message>
    <message>
        <source>file not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>not a valid PDF file</source>
        <translation>keine gültige PDF-Datei</translation>
    </message>
    <message>
        <source>the document is protected by a password</source>
        <translation>das Dokument ist durch ein Passwort geschützt</translation>
    </message>
    <message>
        <source>unsupported security scheme</source>
        <translation>nicht unterstütztes Sicherheitsverfahren</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>RecentFileMenu</name>
    <message>
        <source>&lt;no recent files&gt;</source>
        <translation>&lt;keine zuletzt geöffneten Dateien&gt;</translation>
    </message>
</context>
<context>
    <name>TextView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>TxtViewer</name>
    <message>
        <source>Only the first %1 of %2 are shown: the file is larger than this machine can hold.</source>
        <translation>Nur die ersten %1 von %2 werden angezeigt: Die Datei ist größer, als dieser Rechner fassen kann.</translation>
    </message>
</context>
<context>
    <name>Vantrel</name>
    <message>
        <source>No content to print.</source>
        <translation>Kein Inhalt zum Drucken vorhanden.</translation>
    </message>
    <message>
        <source>Print Document</source>
        <translation>Dokument drucken</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Printing aborted.</source>
        <translation>Druckvorgang abgebrochen.</translation>
    </message>
    <message>
        <source>Printing active.</source>
        <translation>Druckvorgang läuft.</translation>
    </message>
    <message>
        <source>Printing canceled!</source>
        <translation>Druckvorgang abgebrochen!</translation>
    </message>
    <message>
        <source>Printing completed.</source>
        <translation>Druckvorgang abgeschlossen.</translation>
    </message>
    <message>
        <source>Printing error.</source>
        <translation>Druckfehler.</translation>
    </message>
    <message>
        <source>Printing not supported!</source>
        <translation>Drucken wird nicht unterstützt!</translation>
    </message>
    <message>
        <source>Page %1 lies outside the document&apos;s pages 1 to %2; nothing was printed.</source>
        <translation>Seite %1 liegt außerhalb der Seiten 1 bis %2 des Dokuments; es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>Pages %1 to %2 lie outside the document&apos;s pages 1 to %3; nothing was printed.</source>
        <translation>Die Seiten %1 bis %2 liegen außerhalb der Seiten 1 bis %3 des Dokuments; es wurde nichts gedruckt.</translation>
    </message>
</context>
<context>
    <name>ViewerFactory</name>
    <message>
        <source>Mime type %1 not supported. Falling back to %2.</source>
        <translation>MIME-Typ %1 wird nicht unterstützt. Es wird auf %2 zurückgegriffen.</translation>
    </message>
    <message>
        <source>No viewers for the chosen file format.</source>
        <translation>Das gewählte Dateiformat wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>Plus extensions: %1</source>
        <translation>Zusätzliche Erweiterungen: %1</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>A viewer for JSON, PDF and text files</source>
        <translation>Ein Viewer für JSON-, PDF- und Textdateien</translation>
    </message>
    <message>
        <source>JSON, PDF or text file to open</source>
        <translation>Zu öffnende JSON-, PDF- oder Textdatei</translation>
    </message>
    <message>
        <source>No viewer plugins found</source>
        <translation>Keine Viewer-Plugins gefunden</translation>
    </message>
    <message>
        <source>Unable to load viewer plugins. Exiting application.</source>
        <translation>Viewer-Plugins können nicht geladen werden. Anwendung wird beendet.</translation>
    </message>
</context>
</TS>
