// Writes at least LENGTH characters from a Tracery grammar to standard output: articles expanded from
// "#origin#" one after another, as a user of Tracery would make a long text.
//   node tracery_run.js GRAMMAR.json LENGTH
'use strict';
const fs = require('fs');
const tracery = require('tracery-grammar');

const [grammarFile, lengthText] = process.argv.slice(2);
const grammar = tracery.createGrammar(JSON.parse(fs.readFileSync(grammarFile, 'utf8')));
grammar.addModifiers(tracery.baseEngModifiers);

const target = Number(lengthText);
const pieces = [];
let written = 0;
while (written < target) {
    const article = grammar.flatten('#origin#');
    pieces.push(article);
    written += article.length;
}
fs.writeSync(1, pieces.join(''));
