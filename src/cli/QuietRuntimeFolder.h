#pragma once

// The toolkit wants a private runtime folder ($XDG_RUNTIME_DIR) and warns on the error output
// when a session has none, as under cron: a job would then mail that warning on every run.
// Without one, the folder that the toolkit would fall back to is made and named beforehand.
class QuietRuntimeFolder
{
public:
    static void prepare();
};
