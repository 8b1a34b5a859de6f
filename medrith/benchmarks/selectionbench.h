#pragma once

// Time from a change of the table selection to the end of the frame that shows the new bars,
// in the window of appmedrith loaded in this process: all 93 rows by the 4 count columns (372
// bars) and a single cell, each against the same graph drawing the toolkit's own bars without
// a delegate, measured in turns. Needs a QGuiApplication; prints medians and their ratio.
int benchmarkSelection(int runs);
