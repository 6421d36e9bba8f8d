// The display servers the SDL home runs on, with SDL's drivers that draw on no screen, in one
// table: every question of which server the run is on, and what that server does, reads it.
// A further server is a row here and files of its own beside x11_ and wayland_.
#pragma once

// How the run learns that its connection to the server has died.
enum class LostConnection {
    LibraryHandler, // the server's own library calls a handler (Xlib's I/O error handler)
    QuitEvent,      // SDL's driver queues its quit event, which it sends for nothing else here
    NoConnection,   // a driver without a server: SDL's quit event is an ordinary request
};

// How --fullscreen's window starts.
enum class StartFullscreen {
    AfterCreation, // made fullscreen once it exists
    AtCreation,    // created fullscreen
};

// Which box the help and the errors are shown in.
enum class BoxRoute {
    SdlBox, // SDL's own, in colours the screen's pixels can hold (zenity where none can)
    Zenity, // zenity's dialog, run by the home
};

struct DisplayServer {
    const char* driver;    // SDL's name of its video driver
    bool onScreen;         // false for SDL's offscreen and dummy drivers, chosen only on request
    const char* variable;  // the environment variable that names the display
    const char* unsetName; // the display its library tries when the variable is not set
    bool runtimeFolder;    // a display name that is no path is a socket in XDG_RUNTIME_DIR
    bool modules;          // a screen saver's module runs on it: the windows it is given are
                           // this server's
    bool background;       // --root draws the desktop's background on it, on a connection of
                           // the home's own rather than SDL's
    // Waits at most `milliseconds` for the server's first answer, before SDL connects, where
    // its display is named: false when none came. (Its library would wait without end.)
    bool (*answers)(int milliseconds);
    LostConnection lost;
    StartFullscreen fullscreen;
    BoxRoute box;
};

// The rows, in the order SDL tries the drivers.
struct DisplayServerRows {
    const DisplayServer* begin() const;
    const DisplayServer* end() const;
};
DisplayServerRows displayServers();

// The row of the driver SDL's video runs on; nullptr before it starts.
const DisplayServer* currentDisplayServer();
// The server of a screen saver's module, and the server of the desktop's background.
const DisplayServer& moduleServer();
const DisplayServer& backgroundServer();
// True when SDL's quit event means that the connection to the server SDL runs on has died.
bool quitMeansLostConnection();
// True when SDL_VIDEODRIVER (a list of names) lets SDL try `server`, or is not set.
bool driverAllowed(const DisplayServer& server);
