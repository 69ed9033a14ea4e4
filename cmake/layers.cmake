# The folders of src/ in their layers, read by the layer and front-end checks.
# Levels, lowest first; a folder may include its own headers and those of lower levels.
set(korva_levels
    "text"
    "platform"
    "console,editions,config"
    "errors,generation,sheet"
    "print,help,storage"
    "formats,dialogues"
    "engine,pdf"
    "roster"
    "shell"
    "apps")
# The folders that draw on the screen. Every other folder is the engine, which knows characters
# and files but no screen and includes none of these; the tools include none of them either.
set(korva_screen_folders console errors sheet help dialogues shell apps)
