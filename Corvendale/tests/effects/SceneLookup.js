.pragma library

// The first object below `root` (through default-property contents and child nodes) for which
// the predicate holds, or null.
function find(root, predicate) {
    const seen = new Set()
    const queue = [root]
    while (queue.length > 0) {
        const object = queue.shift()
        if (!object || seen.has(object))
            continue
        seen.add(object)
        if (object !== root && predicate(object))
            return object
        for (const list of [object.data, object.children, object.resources])
            if (list)
                for (let i = 0; i < list.length; ++i)
                    queue.push(list[i])
    }
    return null
}

function named(root, name) {
    return find(root, o => o.objectName === name)
}
