# fish completion of the Korvantis programs and tools: korvanpc (its commands, their options,
# the options' values, data files), korvacfg (options, presets, Y|N, drive letters), korvaweb (options, data files), formbuild,
# helpbuild, Kornpc02 and Kornpc01. Installed under each command's name in
# share/fish/vendor_completions.d.

set -l commands generate edit reroll delete list export import print

complete -c korvanpc -f
complete -c korvanpc -n "not __fish_seen_subcommand_from $commands" -l version -d 'show the version'
complete -c korvanpc -n "not __fish_seen_subcommand_from $commands" -a generate -d 'roll new characters'
complete -c korvanpc -n "not __fish_seen_subcommand_from $commands" -a edit -d 'change fields of a stored character'
complete -c korvanpc -n "not __fish_seen_subcommand_from $commands" -a reroll -d 'roll one section of stored characters again'
complete -c korvanpc -n "not __fish_seen_subcommand_from $commands" -a delete -d 'delete stored characters'
complete -c korvanpc -n "not __fish_seen_subcommand_from $commands" -a list -d 'record number, role and name of stored characters'
complete -c korvanpc -n "not __fish_seen_subcommand_from $commands" -a export -d 'write stored characters in a format'
complete -c korvanpc -n "not __fish_seen_subcommand_from $commands" -a import -d 'append the characters of a JSON export'
complete -c korvanpc -n "not __fish_seen_subcommand_from $commands" -a print -d 'print stored characters through the printer forms'
complete -c korvanpc -s h -l help -d 'show the options'

# Options by command.
complete -c korvanpc -n "__fish_seen_subcommand_from $commands" -l edition -x -a '2.0 1.0' -d edition
complete -c korvanpc -n "__fish_seen_subcommand_from generate edit reroll delete list export import print" -l data -r -a '(__fish_complete_suffix .dat)' -d 'data file'
# The roles of the edition given on the line (1.0 has no medtech).
function __korva_roles
    set -l words (commandline -opc)
    set -l edition 2.0
    for i in (seq (count $words))
        if test "$words[$i]" = --edition; and test $i -lt (count $words)
            set edition $words[(math $i + 1)]
        else if string match -q -- '--edition=*' $words[$i]
            set edition (string replace -- '--edition=' '' $words[$i])
        end
    end
    for role in cop corporate fixer jock media medtech netrunner nomad pirate privateeye punk rocker solo techie
        if test $edition = 1.0; and test $role = medtech
            continue
        end
        echo $role
    end
end
complete -c korvanpc -n "__fish_seen_subcommand_from generate reroll delete list export print" -s r -l role -x -a "(__korva_roles)" -d role
complete -c korvanpc -n "__fish_seen_subcommand_from reroll delete list export print" -l name -x -d 'only names containing this text'
complete -c korvanpc -n "__fish_seen_subcommand_from reroll delete list export print" -l search -x -d 'only characters whose texts contain this'
complete -c korvanpc -n "__fish_seen_subcommand_from list export print" -l sort -x -a 'role name record' -d order
complete -c korvanpc -n "__fish_seen_subcommand_from list" -l format -x -a 'text json' -d format
complete -c korvanpc -n "__fish_seen_subcommand_from generate export" -l format -x -a 'text markdown json csv html pdf' -d format
complete -c korvanpc -n "__fish_seen_subcommand_from generate export" -l output -r -F -d 'file to write'
complete -c korvanpc -n "__fish_seen_subcommand_from generate export" -l layout -x -a 'sheet card mini roster' -d 'page layout'
complete -c korvanpc -n "__fish_seen_subcommand_from generate export" -l paper -x -a 'a4 letter' -d paper
complete -c korvanpc -n "__fish_seen_subcommand_from generate export" -l quiet -d 'no progress line'
complete -c korvanpc -n "__fish_seen_subcommand_from generate export" -l no-notes -d 'pdf and html without the notes'
complete -c korvanpc -n "__fish_seen_subcommand_from generate" -l count -x -d 'how many'
complete -c korvanpc -n "__fish_seen_subcommand_from generate reroll" -l seed -x -d seed
complete -c korvanpc -n "__fish_seen_subcommand_from generate" -l save -a '(__fish_complete_suffix .dat)' -d 'append them to this data file'
complete -c korvanpc -n "__fish_seen_subcommand_from generate" -l no-names -d 'leave the names blank'
complete -c korvanpc -n "__fish_seen_subcommand_from generate import" -l allow-duplicates -d 'store characters the data file already holds'
complete -c korvanpc -n "__fish_seen_subcommand_from generate edit" -l set -x -d 'FIELD=VALUE: fix a field'
complete -c korvanpc -n "__fish_seen_subcommand_from generate edit" -l note -x -d 'a line for the notes'
complete -c korvanpc -n "__fish_seen_subcommand_from edit reroll delete" -l dry-run -d 'write nothing'
complete -c korvanpc -n "__fish_seen_subcommand_from reroll" -l section -x -a 'stats skills cyberware personality weapon name' -d 'section to roll again'
complete -c korvanpc -n "__fish_seen_subcommand_from edit reroll delete" -l expect-name -x -d 'the name stored there'
complete -c korvanpc -n "__fish_seen_subcommand_from delete" -l yes -d 'delete without asking'
# Data files as arguments; import also takes the JSON file.
complete -c korvanpc -n "__fish_seen_subcommand_from edit reroll delete list export print" -a '(__fish_complete_suffix .dat)'
complete -c korvanpc -n "__fish_seen_subcommand_from import" -a '(__fish_complete_suffix .dat) (__fish_complete_suffix .json)'

complete -c korvacfg -f
complete -c korvacfg -l file -r -F -d 'settings file'
complete -c korvacfg -l preset -x -a '(korvacfg --list-presets 2>/dev/null)' -d 'printer language'
complete -c korvacfg -l code -x -d 'sequence N=C1,C2,...'
complete -c korvacfg -l graphics -x -a 'Y N' -d 'the printer prints line drawing'
complete -c korvacfg -l double-strike -x -a 'Y N' -d 'double strike'
complete -c korvacfg -l colors -x -d 'T,A,B,PT,PB'
complete -c korvacfg -l drive -x -a 'none A B C D E F G H I J K L M N O P Q R S T U V W X Y Z' -d 'data drive letter'
complete -c korvacfg -l show -d 'show the settings'
complete -c korvacfg -l list-presets -d 'list the presets'
complete -c korvacfg -s h -l help -d 'show the options'
complete -c korvacfg -l version -d 'show the version'

complete -c korvaweb -a '(__fish_complete_suffix .dat)'
complete -c korvaweb -l edition -x -a '2.0 1.0' -d edition
complete -c korvaweb -l listen -x -a '127.0.0.1:8470 127.0.0.1:0 0.0.0.0:8470' -d 'HOST:PORT to listen on'
complete -c korvaweb -l allow-host -x -d 'a further name for this machine'
complete -c korvaweb -l cert -r -F -d 'certificate for HTTPS'
complete -c korvaweb -l key -r -F -d 'private key of the certificate'
complete -c korvaweb -l open -d 'open the address in a browser'
complete -c korvaweb -s h -l help -d 'show the options'
complete -c korvaweb -l version -d 'show the version'

complete -c formbuild -l edition -x -a '2.0 1.0' -d edition
complete -c formbuild -l source -r -a '(__fish_complete_suffix .FRM)' -d 'show built form files as source'
complete -c formbuild -l version -d 'show the version'
complete -c helpbuild -l version -d 'show the version'
complete -c Kornpc02 -f -s h -l help -d 'show the usage'
complete -c Kornpc02 -f -l version -d 'show the version'
complete -c Kornpc01 -f -s h -l help -d 'show the usage'
complete -c Kornpc01 -f -l version -d 'show the version'
