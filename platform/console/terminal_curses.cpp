// The terminal behind the text screen, over ncurses: the PC's 80 x 25 screen in the top-left
// corner, its colour bytes as terminal colours, raw key bytes in, and the terminal handed back
// on every way out. This is the only file of the layer that includes ncurses.
//
// Resizing: a window made smaller than 80 x 25 during a run shows a notice in place of the
// screen (the program runs on); once it is large enough again the whole screen is redrawn. A
// window too small at the start shows why and what to do, until it is made large enough.
#include "terminal.h"

#include "platform/text.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t caught_signal = 0;
volatile sig_atomic_t window_changed = 0;

struct Terminal {
    SCREEN* screen = nullptr;
    bool open = false;
    bool utf8 = false;
    bool fits = true;
    bool shown = false; // the screen has been on the terminal (not only the notice)
    bool colours = false;
    bool sixteen = false; // 16 foreground colours; else 8 and bold for the bright half
    bool pair_ready[256] = {};
    int saved_stderr = -1;
    std::string notice;
} tty;

void OnEndSignal(int sig) {
    if (caught_signal != 0) {
        // A second one while the first is handled: end at once.
        signal(sig, SIG_DFL);
        raise(sig);
    }
    caught_signal = sig;
}

void OnWindowChange(int) {
    window_changed = 1;
}

// A signal ignored by whoever started us (nohup, a background job) stays ignored.
void Catch(int sig, void (*handler)(int)) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a signal wakes the key poll at once
    sigaction(sig, &action, nullptr);
}

bool WindowSize(int& columns, int& rows) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

const char* ProgramName() {
    return program_invocation_short_name;
}

// PC colour numbers (blue = 1, red = 4) to the terminal's (red = 1, blue = 4).
constexpr short PcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The curses attribute and colour pair for a PC colour byte.
void CursesAttr(uint8_t pc, attr_t& attrs, short& pair) {
    int fg = pc & 0x0F;
    int bg = (pc >> 4) & 0x07;
    attrs = (pc & 0x80) ? A_BLINK : A_NORMAL;
    pair = 0;
    if (!tty.colours) {
        if (bg > fg) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
        return;
    }
    short fore;
    if (tty.sixteen) {
        fore = static_cast<short>(PcToCurses[fg & 7] + ((fg & 8) ? 8 : 0));
    } else {
        fore = PcToCurses[fg & 7];
        if (fg & 8) attrs |= A_BOLD;
    }
    int index = (tty.sixteen ? fg : (fg & 7)) + 16 * bg;
    pair = static_cast<short>(1 + index);
    if (!tty.pair_ready[index]) {
        init_pair(pair, fore, PcToCurses[bg]);
        tty.pair_ready[index] = true;
    }
}

// A PC character for a terminal without UTF-8.
chtype NarrowGlyph(uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return ch;
    switch (ch) {
    case 219: return ACS_BLOCK;
    case 176:
    case 177:
    case 178: return ACS_CKBOARD;
    case 0:
    case 255: return ' ';
    default: return '?';
    }
}

void PutCell(int column, int row, const TextCell& cell) {
    attr_t attrs;
    short pair;
    CursesAttr(cell.attr, attrs, pair);
    if (tty.utf8) {
        wchar_t text[2] = {static_cast<wchar_t>(charset::Cp437ToUnicode(cell.ch)), L'\0'};
        cchar_t wide;
        setcchar(&wide, text, attrs, pair, nullptr);
        mvadd_wch(row, column, &wide);
    } else {
        mvaddch(row, column, NarrowGlyph(cell.ch) | attrs | COLOR_PAIR(pair));
    }
}

// Puts text from the top-left corner, broken into lines at blanks to fit the columns.
void PutWrapped(const std::string& text, int columns) {
    int row = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t piece = start;
        while (piece < end) {
            size_t room = static_cast<size_t>(columns > 0 ? columns : 1);
            size_t stop = end - piece <= room ? end : text.rfind(' ', piece + room);
            if (stop == std::string::npos || stop <= piece || stop > end)
                stop = std::min(end, piece + room);
            mvaddnstr(row++, 0, text.c_str() + piece, static_cast<int>(stop - piece));
            piece = stop;
            while (piece < end && text[piece] == ' ')
                ++piece;
        }
        start = end + 1;
    }
}

void ShowNotice(int columns, int rows) {
    erase();
    char text[320];
    if (tty.shown) {
        snprintf(text, sizeof text, "Make the window at least 80 x 25 (it is %d x %d).", columns,
                 rows);
    } else {
        snprintf(text, sizeof text,
                 "%s needs a window of at least 80 x 25 characters; this one is %d x %d.\n"
                 "Make the window larger to start, or press Escape or q to leave.",
                 ProgramName(), columns, rows);
    }
    PutWrapped(text, columns);
    refresh();
}

// Where the terminal switches to a screen of its own for full-screen programs.
bool HasOwnScreen() {
    char cap[] = "rmcup";
    const char* value = tigetstr(cap);
    return value != nullptr && value != reinterpret_cast<char*>(-1) && value[0] != '\0';
}

void PrintFinalScreen(const TextCells& cells) {
    int last = TextCells::Rows;
    while (last > 0 && cells.RowText(last).empty())
        --last;
    std::string out;
    for (int row = 1; row <= last; ++row) {
        for (char ch : cells.RowText(row)) {
            uint8_t pc = static_cast<uint8_t>(ch);
            if (!tty.utf8) {
                out += (pc >= 0x20 && pc < 0x7F) ? static_cast<char>(pc) : (pc == 219 ? '#' : '?');
                continue;
            }
            charset::AppendUtf8(out, charset::Cp437ToUnicode(pc));
        }
        out += '\n';
    }
    fwrite(out.data(), 1, out.size(), stdout);
}

} // namespace

bool TerminalStart() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        fprintf(stderr, "%s: needs a terminal for its text screen.\n", ProgramName());
        return false;
    }
    // Ours before ncurses starts, so that it leaves these signals to us.
    Catch(SIGINT, OnEndSignal);
    Catch(SIGTERM, OnEndSignal);
    Catch(SIGHUP, OnEndSignal);
    Catch(SIGWINCH, OnWindowChange);

    setlocale(LC_ALL, "");
    tty.utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    tty.screen = newterm(nullptr, stdout, stdin);
    if (tty.screen == nullptr) {
        fprintf(stderr, "%s: cannot use this terminal (TERM=%s).\n", ProgramName(),
                getenv("TERM") ? getenv("TERM") : "");
        return false;
    }
    set_term(tty.screen);
    char cursor_address[] = "cup";
    const char* cup = tigetstr(cursor_address);
    if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
        endwin();
        delscreen(tty.screen);
        tty.screen = nullptr;
        fprintf(stderr, "%s: this terminal (TERM=%s) cannot place the cursor.\n", ProgramName(),
                getenv("TERM"));
        return false;
    }
    cbreak(); // keys one by one; Ctrl+C still interrupts
    noecho();
    nonl(); // Enter reads as CR, as on the PC
    intrflush(stdscr, FALSE);
    // Ctrl+S, Ctrl+Q and Ctrl+V read as keys, as on the PC, rather than pausing the output.
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
        modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();
    }
    if (has_colors() && start_color() == OK) {
        tty.colours = true;
        tty.sixteen = COLORS >= 16 && COLOR_PAIRS > 16 * 8;
    }
    tty.fits = LINES >= 25 && COLS >= 80;
    if (!tty.fits) ShowNotice(COLS, LINES);
    // While the screen is ours, messages on the same terminal would only break it.
    if (isatty(STDERR_FILENO)) {
        int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_fd >= 0) {
            tty.saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
            dup2(null_fd, STDERR_FILENO);
            close(null_fd);
        }
    }
    tty.open = true;
    return true;
}

void TerminalShow(TextCells& cells) {
    if (!tty.open) return;
    if (window_changed) {
        window_changed = 0;
        int columns = 0, rows = 0;
        if (WindowSize(columns, rows)) resize_term(rows, columns);
        tty.fits = LINES >= 25 && COLS >= 80;
        clear();
        cells.MarkAllDirty();
        if (!tty.fits) ShowNotice(COLS, LINES);
    }
    if (!tty.fits) return;
    tty.shown = true;
    uint32_t dirty = cells.TakeDirtyRows();
    int bells = cells.TakeBells();
    if (dirty == 0 && bells == 0 && getcurx(stdscr) == cells.CursorColumn() - 1 &&
        getcury(stdscr) == cells.CursorRow() - 1)
        return;
    for (int row = 1; row <= TextCells::Rows; ++row) {
        if (!(dirty & (1u << (row - 1)))) continue;
        for (int column = 1; column <= TextCells::Columns; ++column)
            PutCell(column - 1, row - 1, cells.At(column, row));
    }
    move(cells.CursorRow() - 1, cells.CursorColumn() - 1);
    if (bells > 0) beep();
    refresh();
}

long TerminalRead(uint8_t* buffer, size_t capacity, uint64_t timeout_ns) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    timespec timeout{static_cast<time_t>(timeout_ns / 1000000000),
                     static_cast<long>(timeout_ns % 1000000000)};
    int ready = ppoll(&input, 1, &timeout, nullptr);
    if (ready <= 0) return 0; // nothing, or a signal (seen by the caller)
    if (input.revents & POLLIN) {
        ssize_t got = read(STDIN_FILENO, buffer, capacity);
        if (got > 0) return got;
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
        return -1;
    }
    return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) ? -1 : 0;
}

bool TerminalFits() {
    return !tty.open || tty.fits;
}

int TerminalSignal() {
    return caught_signal;
}

void TerminalRestore(const TextCells& final_screen, bool print_final_screen) {
    if (!tty.open) return;
    tty.open = false;
    bool own_screen = HasOwnScreen();
    endwin();
    delscreen(tty.screen);
    tty.screen = nullptr;
    if (print_final_screen && own_screen) PrintFinalScreen(final_screen);
    fflush(stdout);
    if (tty.saved_stderr >= 0) {
        dup2(tty.saved_stderr, STDERR_FILENO);
        close(tty.saved_stderr);
        tty.saved_stderr = -1;
    }
}
