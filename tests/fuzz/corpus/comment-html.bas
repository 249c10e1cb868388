Attribute VB_Name = "modHostile"
'@desc Old code <!-- disabled
'@author <STYLE>body { display: none }</STYLE>Ann
Option Explicit

'@desc Returns a List<String> of names; true when a<b holds. See <https://www.gnu.org/licenses/>.
'@param a an <a href="https://example.org/" onclick="x()">unclosed link
'@return <table><td>x<tr><li>y
Public Function Names(a) As String
End Function

'@desc <script>alert(1)</script>Next <b>one<p>two <h1>three</b>
'@example <pre>If a < b Then<div>&copy &#0; &amp;</pre>
Public Sub Names()
End Sub
