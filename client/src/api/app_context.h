#pragma once

class ApiClient;
class SessionStore;

// What every screen needs from the running app: the backend frame and the session store.
// The app owns both; tests and tools build their own with a throw-away store.
struct AppContext
{
    ApiClient* api = nullptr;
    SessionStore* session = nullptr;
};
