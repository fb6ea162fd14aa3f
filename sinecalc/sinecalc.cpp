// sinecalc: asks for an angle in whole degrees, prints its sine and cosine with four decimals,
// and asks again until the user enters an empty line. All console traffic goes through the DOS
// console handles.
#include "platform/dos/console.h"
#include "platform/program_options.h"
#include "sinecalc/atoi.h"
#include "sinecalc/itrig.h"
#include "sinecalc/lcvt.h"

namespace {

constexpr uint16_t kLineCount = 80; // characters one read may deliver
constexpr uint8_t kDecimals = 4;
constexpr uint8_t kFieldWidth = 10;

// The texts are written by count; none has a terminator.
const char PROMPT[18] = {'\r', '\n', '\n', 'E', 'n', 't', 'e', 'r', ' ',
                         'a',  'n',  'g',  'l', 'e', ':', ' ', ' ', ' '};
const char MSG1[16] = {'\r', 'T', 'h', 'e', ' ', 's', 'i', 'n',
                       'e',  ' ', 'i', 's', ':', ' ', ' ', ' '};
const char MSG2[17] = {'\r', '\n', 'T', 'h', 'e', ' ', 'c', 'o', 's',
                       'i',  'n',  'e', ' ', 'i', 's', ':', ' '};

// The line as read, and one more character: the end mark placed after the characters delivered,
// so that ATOI stops there even when the read filled all 80.
char INBUFF[kLineCount + 1];
char OUTBUFF[11]; // the value's field (the first 10 characters)

// An empty line: nothing but its CR LF.
bool IsEmptyLine(uint16_t count) {
    return count == 2 && INBUFF[0] == '\r' && INBUFF[1] == '\n';
}

// Formats a scaled value into OUTBUFF and writes the field.
DosResult WriteValue(int16_t scaled) {
    LcvtResult field = LCVT(scaled, kDecimals, kFieldWidth, 0, 0, OUTBUFF);
    return DosConsoleWrite(DOS_STDOUT, field.field, field.count);
}

const ProgramUsage kUsage = {
    "sinecalc", "Usage: sinecalc [--help] [--version]\n"
                "Reads an angle in whole degrees a line from standard input and prints\n"
                "its sine and cosine with four decimals; an empty line ends it.\n"};

} // namespace

int main(int argc, char** argv) {
    if (int code = HandleProgramOptions(kUsage, argc, argv, Operands::Refused); code != kGoOn)
        return code;
    for (;;) {
        DosConsoleWrite(DOS_STDOUT, PROMPT, sizeof PROMPT);
        DosResult read = DosConsoleRead(DOS_STDIN, INBUFF, kLineCount);
        // end of the input (nothing delivered), a failed read, or an empty line
        if (!read.ok || read.value == 0 || IsEmptyLine(read.value)) break;
        INBUFF[read.value] = '\0';
        DosConsoleWrite(DOS_STDOUT, MSG1, sizeof MSG1);
        int16_t angle = ATOI(INBUFF, nullptr);
        WriteValue(SINE(angle));
        DosConsoleWrite(DOS_STDOUT, MSG2, sizeof MSG2);
        if (!WriteValue(COSINE(angle)).ok) break;
    }
    DosTerminate(0);
}
