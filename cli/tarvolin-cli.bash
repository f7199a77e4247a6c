# bash completion for tarvolin-cli                         -*- shell-script -*-

_comp_tarvolin_cli()
{
    local cur prev words cword
    _init_completion -s || return

    case $prev in
        -h | --help | --version)
            return
            ;;
        -f | --files-from)
            # A list of paths, or - for standard input.
            _filedir
            [[ -z $cur || $cur == - ]] && COMPREPLY+=(-)
            return
            ;;
        --shard | -F | --separator)
            # I/N, or a separator: only the caller knows.
            return
            ;;
        --survey-data)
            _filedir
            return
            ;;
        --report)
            _filedir html
            return
            ;;
        --hash)
            COMPREPLY=($(compgen -W "md5 sha1 sha256 xxh128" -- "$cur"))
            return
            ;;
        -j | --jobs)
            COMPREPLY=($(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 1)")" -- "$cur"))
            return
            ;;
    esac

    $split && return

    if [[ $cur == -* ]]; then
        local options="-h --help --version --json -l --long --csv -b --brief
            --mime-type -i --mime --mime-encoding --extension -F --separator
            -N --no-pad --print0 -k --keep-going --no-dump --summary -r --recursive -x --one-file-system
            -L --dereference -f --files-from -0 --null -j --jobs --shard --mismatch
            -z --uncompress --members --magic --deep --progress --no-progress --hash --report --droid --survey-data --surveys"
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    # Files to analyse, and directories for -r.
    _filedir
} &&
    complete -F _comp_tarvolin_cli tarvolin-cli

# ex: filetype=sh
