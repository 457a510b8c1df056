// Fills the personal information form with docxtemplater: the same template (its "$group$field$"
// placeholders turned into docxtemplater tags) and the same values as our benchmark, and prints
// the mean time of open + render + save over the runs.
"use strict";
const fs = require("fs");
const path = require("path");
const PizZip = require("pizzip");
const Docxtemplater = require("docxtemplater");

const folder = process.argv[2];
const runs = Number(process.argv[3] || 300);
const placeholder = /\$([^$<>\s]+)\$([^$<>\s]+)\$/g;
const tag = (group, field) => `${group}_${field}`;

// The template with tags in place of the placeholders (each placeholder stands in one run).
const original = new PizZip(fs.readFileSync(path.join(folder, "提名书个人信息.docx")));
const documentXml = original.file("word/document.xml").asText();
original.file("word/document.xml", documentXml.replace(placeholder, (_, g, f) => `{${tag(g, f)}}`));
const template = original.generate({ type: "nodebuffer" });

const values = {};
for (const [find, value] of Object.entries(JSON.parse(fs.readFileSync(path.join(folder, "values.json"), "utf8")))) {
    const [, group, field] = find.split("$");
    values[tag(group, field)] = value;
}

function fill() {
    const doc = new Docxtemplater(new PizZip(template), { paragraphLoop: true, linebreaks: true });
    doc.render(values);
    return doc.getZip().generate({ type: "nodebuffer", compression: "DEFLATE", compressionOptions: { level: 1 } });
}

const output = fill();
if (output.toString("latin1").length === 0) throw new Error("nothing written");
const check = new PizZip(output).file("word/document.xml").asText();
if (/\$[^$<>\s]+\$[^$<>\s]+\$/.test(check) || check.includes("{")) throw new Error("placeholders left over");
for (let i = 0; i < 20; ++i) fill();
const start = process.hrtime.bigint();
for (let i = 0; i < runs; ++i) fill();
const ms = Number(process.hrtime.bigint() - start) / 1e6 / runs;
console.log(JSON.stringify({ docxtemplater_ms: Number(ms.toFixed(3)), runs }));
