# bash completion for lorewind2                                  -*- shell-script -*-
#
# Completes the commands, the history's subcommands, each command's options, the values of the options that
# take one of a few words, and files or folders where a value or an argument names one. It needs nothing
# but bash (the bash-completion package is not required).

# The options of one command form ("generate", "history merge"): what "lorewind2 FORM --help" lists.
_lorewind2_options()
{
    local common='-h --help --version --program-folder'
    case $1 in
    generate)
        echo "$common --length --heading-open --heading-close --sentences-min --sentences-max --paragraph-open
            --paragraph-close --article-min --article-max --separator --subfolder --new-base-name --category-tag
            --bases -s --seed -n --count -o --out --overwrite --name --encoding -j --jobs --shard --shards
            --no-repeat --data --export --date-start --date-step --status --tags-column --category-column
            --keep-title-in-body --wxr-items -q --quiet --no-history --history --no-figures --keywords
            --keywords-column --stop-words --min-uniqueness --attempts"
        ;;
    regenerate)
        echo "$common --index -o --out --verify --subfolder --bases --no-repeat --data -q --quiet"
        ;;
    merge)
        echo "$common --overwrite -q --quiet"
        ;;
    check)
        echo "$common --subfolder --bases --heading-open --heading-close --data --format -q --quiet"
        ;;
    uniqueness)
        echo "$common --shingle --against-history --record --keywords --stop-words --format -q --quiet"
        ;;
    'history clear')
        echo "$common --yes -q --quiet"
        ;;
    'history check' | 'history merge')
        echo "$common -q --quiet"
        ;;
    esac
}

# Options that take a value: the word after one is its value, never a command or an argument.
_lorewind2_takes_value()
{
    case $1 in
    --length | --heading-open | --heading-close | --sentences-min | --sentences-max | --paragraph-open | \
        --paragraph-close | --article-min | --article-max | --separator | --subfolder | --new-base-name | \
        --category-tag | --bases | -s | --seed | -n | --count | -o | --out | --name | --encoding | -j | --jobs | \
        --shard | --shards | --no-repeat | --data | --export | --date-start | --date-step | --status | \
        --tags-column | --category-column | --wxr-items | --history | --keywords | --keywords-column | \
        --stop-words | --min-uniqueness | --attempts | --index | --format | --shingle | --program-folder)
        return 0
        ;;
    esac
    return 1
}

_lorewind2()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "--option=value": bash splits the line at "=", so the option is one or two words back.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    COMPREPLY=()

    # The value of the option before the cursor.
    case $prev in
    --encoding)
        mapfile -t COMPREPLY < <(compgen -W 'utf-8 utf-8-bom windows-1251' -- "$cur")
        return
        ;;
    --export)
        mapfile -t COMPREPLY < <(compgen -W 'text html hugo jsonl wordpress-csv wxr' -- "$cur")
        return
        ;;
    --no-repeat)
        mapfile -t COMPREPLY < <(compgen -W 'off article text' -- "$cur")
        return
        ;;
    --status)
        mapfile -t COMPREPLY < <(compgen -W 'draft publish future' -- "$cur")
        return
        ;;
    --format)
        mapfile -t COMPREPLY < <(compgen -W 'text json' -- "$cur")
        return
        ;;
    --shard)
        mapfile -t COMPREPLY < <(compgen -W 'auto' -- "$cur")
        return
        ;;
    --bases | -o | --out | --program-folder)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
        ;;
    --data | --history | --stop-words)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    esac
    if _lorewind2_takes_value "$prev"; then
        return # a number or a text: nothing to offer
    fi

    # The command and, for history, its subcommand: the first words that are no option nor an option's value.
    local command= i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == = ]]; then
            ((i++)) # the value after "--option="
            continue
        fi
        if [[ $word == -* ]]; then
            _lorewind2_takes_value "$word" && [[ ${COMP_WORDS[i + 1]} != = ]] && ((i++))
            continue
        fi
        if [[ -z $command ]]; then
            command=$word
        elif [[ $command == history ]]; then
            command="history $word"
        else
            break
        fi
    done

    if [[ -z $command ]]; then
        mapfile -t COMPREPLY < <(compgen -W 'generate regenerate merge check uniqueness history help
            -h --help -v --version --program-folder' -- "$cur")
        return
    fi
    if [[ $command == history ]]; then
        mapfile -t COMPREPLY < <(compgen -W 'clear check merge -h --help' -- "$cur")
        return
    fi
    if [[ $command == help ]]; then
        mapfile -t COMPREPLY < <(compgen -W 'generate regenerate merge check uniqueness history' -- "$cur")
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_lorewind2_options "$command")" -- "$cur")
        return
    fi
    # The arguments that name a file or a folder.
    case $command in
    regenerate)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -X '!*.json' -- "$cur"; compgen -d -- "$cur")
        ;;
    merge)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        ;;
    uniqueness | 'history merge')
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        ;;
    *)
        mapfile -t COMPREPLY < <(compgen -W "$(_lorewind2_options "$command")" -- "$cur")
        ;;
    esac
}
complete -F _lorewind2 lorewind2
