# The folders of src/ in their layers, read by the layer and front-end checks.
# Levels, lowest first; a folder may include its own headers and those of lower levels.
set(korva_levels
    "text"
    "platform"
    "console,editions,config,terminal,helpfile"
    "errors,generation,sheet"
    "print,help,storage"
    "formats,dialogues"
    "engine,pdf"
    "roster"
    "shell"
    "apps")
# The folders that draw on the screen. Every other folder is the engine, which knows characters
# and files but no screen and includes none of these; the tools include none of them either.
set(korva_screen_folders console errors sheet help dialogues shell apps terminal)
# The front ends without a screen, and the folders of src/ each may reach: include headers of
# and link, directly or through another library. Anything else, a screen folder and ncurses
# are refused (Layers.FrontEndReachesOnlyItsFolders.*, cmake/check_front_end.cmake). A new
# front end (the web front end, korvaweb) is one more name and one more list here.
set(korva_front_ends korvanpc korvaweb korvacfg formbuild helpbuild exportschema)
set(korva_reach_korvanpc roster engine pdf formats generation storage print config editions platform
    text)
set(korva_reach_korvaweb roster engine pdf formats generation storage print config editions
    platform text)
set(korva_reach_korvacfg config platform text)
set(korva_reach_formbuild print editions platform text)
set(korva_reach_helpbuild helpfile platform text)
set(korva_reach_exportschema formats print editions platform text)
