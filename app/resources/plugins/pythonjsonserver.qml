import QtQml 2.15

// Runs the JavaScript that the Python API sends and answers with the JSON text
// of the result, or with the error the script threw.
QtObject {
    function evaluate(script) {
        try {
            // Indirect, so that the script runs in the global scope.
            var value = (0, eval)(script);
            var text = JSON.stringify(value === undefined ? null : value);
            return { "result": text === undefined ? "null" : text };
        } catch (error) {
            return { "error": String(error) };
        }
    }
}
