#pragma once

// Standard input, output and error that the program was started without are
// opened on /dev/null before anything else can take their numbers, so no
// file opened later receives what was meant for the terminal. A missing
// standard output stays unwritable: what is printed there fails, as it would.
void KeepStandardStreamsOpen();

// Flushes and closes standard output, as the GNU tools do at exit: when what
// was printed could not all be written, says so in one line on standard error
// and gives 1; else gives status.
int FinishStandardOutput(int status);
