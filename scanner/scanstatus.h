#pragma once

// The log scanner's states, which it also reports as status codes.
// 2 is not used.
enum ScanStatus {
    Idle = 0,
    Initializing = 1,
    AwaitingMatchStart = 3,
    GameLoading = 4,
    GameInProgress = 5,
    ReportingResult = 6,
    Stopped = 7,
};
