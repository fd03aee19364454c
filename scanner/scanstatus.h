#pragma once

// The log scanner's states, which it also reports as status codes (the
// integer of its status signal). 2 is not used.
enum class ScanStatus {
    Idle = 0,
    Initializing = 1,
    AwaitingMatchStart = 3,
    GameLoading = 4,
    GameInProgress = 5,
    ReportingResult = 6,
    Stopped = 7,
};

// What the scanner sees of the game and its log outside a match, told beside
// the state so that the window can say why it is idle.
enum class LogSight {
    NoGame = 0,    // the game is not running
    NoLog = 1,     // the game runs, but no log was found or it cannot be read
    OtherMod = 2,  // the log belongs to another mod (named)
    Following = 3, // the log is being read
};
