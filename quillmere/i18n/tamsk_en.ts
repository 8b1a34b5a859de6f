<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message numerus="yes">
        <source>%n recent files</source>
        <translation>
            <numerusform>Recent file</numerusform>
            <numerusform>%n recent files</numerusform>
        </translation>
    </message>
</context>
</TS>
